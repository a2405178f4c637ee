// The archive's viewer: Mirador on the package's collection, showing its first edition
// (or ?manifest=ID) with the search panel open (searching for ?q=TEXT when given).
(function () {
  'use strict';

  var SEARCH_1 = 'http://iiif.io/api/search/1/search';

  function listed(value) {
    return value === undefined ? [] : [].concat(value);
  }

  // Mirador's search panel speaks Content Search 1: the manifest's Content Search 2
  // service is offered to it under the version 1 profile as well ...
  function withSearch1(manifest) {
    var services = listed(manifest.service);
    var search2 = services.filter(function (s) { return s.type === 'SearchService2'; })[0];
    if (!search2 || services.some(function (s) { return s.profile === SEARCH_1; })) return manifest;
    return Object.assign({}, manifest, {
      service: services.concat([{ '@context': 'http://iiif.io/api/search/1/context.json', '@id': search2.id,
        profile: SEARCH_1 }]),
    });
  }

  function quoteOf(target) {
    var selector = listed(target.selector).filter(function (s) { return s.type === 'TextQuoteSelector'; })[0];
    return selector || { exact: '' };
  }

  // ... and each answer, an annotation page of lines with highlighting annotations on
  // them, is handed to it as the version 1 list of lines and hits.
  function asSearch1(page) {
    var resources = listed(page.items).map(function (line) {
      return { '@id': line.id, '@type': 'oa:Annotation', motivation: 'sc:painting',
        resource: { '@type': 'cnt:ContentAsText', chars: (line.body || {}).value || '' }, on: line.target };
    });
    var hits = [];
    listed(page.annotations).forEach(function (annotationPage) {
      listed(annotationPage.items).forEach(function (highlight) {
        var targets = listed(highlight.target);
        var quotes = targets.map(quoteOf);
        hits.push({ '@type': 'search:Hit',
          annotations: targets.map(function (t) { return t.source; }),
          match: quotes.map(function (q) { return q.exact; }).join(''),
          before: quotes.length ? quotes[0].prefix || '' : '',
          after: quotes.length ? quotes[quotes.length - 1].suffix || '' : '' });
      });
    });
    var list = { '@context': 'http://iiif.io/api/search/1/context.json', '@id': page.id, '@type': 'sc:AnnotationList',
      resources: resources, hits: hits, within: { '@type': 'sc:Layer', total: hits.length } };
    if (page.next) list.next = page.next.id || page.next;
    return list;
  }

  function postprocess(url, action) {
    if (action.manifestJson && action.manifestJson.type === 'Manifest') {
      return Object.assign({}, action, { manifestJson: withSearch1(action.manifestJson) });
    }
    if (action.searchJson && action.searchJson.type === 'AnnotationPage') {
      return Object.assign({}, action, { searchJson: asSearch1(action.searchJson) });
    }
    return action;
  }

  function fetchJson(url) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': ' + response.status);
      return response.json();
    });
  }

  // The window opens on its search panel, which Mirador can only draw once the manifest
  // that offers the search service is there: the manifest is fetched first and handed
  // to Mirador before the window is added. Should that fetch fail, Mirador fetches it
  // itself and reports the failure in the window.
  fetchJson('collection.json').then(function (collection) {
    var manifests = listed(collection.items).filter(function (item) { return item.type === 'Manifest'; });
    var params = new URLSearchParams(window.location.search);
    var manifestId = params.get('manifest') || (manifests[0] && manifests[0].id);
    var window1 = { manifestId: manifestId, collectionPath: [collection.id], sideBarOpen: true,
      sideBarPanel: 'search' };
    if (params.get('q')) window1.defaultSearchQuery = params.get('q');
    var viewer = Mirador.viewer({
      id: 'viewer',
      windows: [],
      catalog: manifests.map(function (item) { return { manifestId: item.id }; }),
      requests: { postprocessors: [postprocess] },
    });
    window.kestrumViewer = viewer;
    if (!manifestId) return;
    var openWindow = function () { viewer.store.dispatch(Mirador.addWindow(window1)); };
    fetchJson(manifestId).then(function (manifest) {
      viewer.store.dispatch(Mirador.receiveManifest(manifestId, withSearch1(manifest)));
    }).then(openWindow, openWindow);
  });
}());
