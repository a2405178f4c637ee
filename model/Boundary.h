// The edge between the component and its host: nothing throws across an interface
// method, and strings leave as new BSTRs.
#pragma once

#include <kestrum/kestrum.h>

#include "platform/Debug.h"

#include <exception>
#include <new>
#include <string_view>

namespace kestrum {

// Runs `body` and turns whatever it throws into a result code: memory exhaustion
// into `onNoMemory`, anything else into E_FAIL. KESTRUM_DEBUG=frame tells each one,
// with the interface method (`caller`) it happened in.
template <class Body>
HRESULT Guarded(Body&& body, HRESULT onNoMemory = E_FAIL, const char* caller = __builtin_FUNCTION()) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        KESTRUM_TRACE(kDebugFrame, "%s: out of memory, returns 0x%08x", caller, static_cast<unsigned>(onNoMemory));
        return onNoMemory;
    } catch (const std::exception& e) {
        KESTRUM_TRACE(kDebugFrame, "%s: %s, returns E_FAIL", caller, e.what());
        return E_FAIL;
    } catch (...) {
        KESTRUM_TRACE(kDebugFrame, "%s: an exception, returns E_FAIL", caller);
        return E_FAIL;
    }
}

// Stores `narrow` as a new BSTR in *out: E_POINTER for a null out argument,
// E_FAIL (and *out untouched) when no string could be made.
HRESULT StoreBstr(BSTR* out, std::string_view narrow);

}  // namespace kestrum
