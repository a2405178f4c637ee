// The adaptor's options extension (IKestrumOptions): the bits of our own behaviour a
// host has switched on. The adaptor hands them to its reader before each call they
// change.
#pragma once

#include <kestrum/kestrum.h>

namespace kestrum {

class CAdaptorOptions final : public IKestrumOptions {
public:
    // IUnknown calls go to `controlling`, the adaptor's identity.
    explicit CAdaptorOptions(IUnknown* controlling) : m_pControlling(controlling) {}
    CAdaptorOptions(const CAdaptorOptions&) = delete;
    CAdaptorOptions& operator=(const CAdaptorOptions&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetOptions(ULONG dwOptions) override;
    HRESULT GetOptions(ULONG* pdwOptions) override;

    ULONG Value() const { return m_dwOptions; }

private:
    IUnknown* m_pControlling;
    ULONG m_dwOptions = 0;  // KESTRUM_OPTION_* bits
};

}  // namespace kestrum
