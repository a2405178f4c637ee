// Stands in for Mirador in a build made without the npm packages (npm ci in publish/viewer).
var Mirador = { viewer: function (config) {
  document.getElementById(config.id).textContent =
    'This kestrum was built without its viewer: run npm ci in publish/viewer and build it again.';
} };
