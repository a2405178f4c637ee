/*
 * Keeps the option bits a host sets, and passes its IUnknown calls to the controlling object,
 * whose identity and reference count it shares.
 */
#include "frame/AdaptorOptions.h"

namespace kestrum {

HRESULT CAdaptorOptions::QueryInterface(REFIID riid, void** ppv) { return m_pControlling->QueryInterface(riid, ppv); }
ULONG CAdaptorOptions::AddRef() { return m_pControlling->AddRef(); }
ULONG CAdaptorOptions::Release() { return m_pControlling->Release(); }

HRESULT CAdaptorOptions::SetOptions(ULONG dwOptions) {
    // A value with any bit outside KESTRUM_OPTIONS_ALL is refused whole, and the previous bits
    // stay unchanged.
    if (dwOptions & ~KESTRUM_OPTIONS_ALL) return E_INVALIDARG;
    m_dwOptions = dwOptions;
    return S_OK;
}

HRESULT CAdaptorOptions::GetOptions(ULONG* pdwOptions) {
    if (!pdwOptions) return E_POINTER;
    *pdwOptions = m_dwOptions;
    return S_OK;
}

}  // namespace kestrum
