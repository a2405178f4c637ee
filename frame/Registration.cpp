/*
 * Registers, unregisters and instantiates the component through a registry kept in a text file.
 * DllRegisterServer finds this module's own path with dladdr, then loads the registry file, writes
 * the ProgID, class and type-library keys, and saves it. DllUnregisterServer removes those keys
 * the same way. KestrumCreateInstance turns a CLSID string or ProgID into a CLSID, dlopens the
 * module registered for it, asks its DllGetClassObject for a class factory and creates the object.
 * Each entry point runs its work inside Guarded.
 */
#include "frame/Registration.h"

#include <kestrum/kestrum.h>

#include "frame/Guid.h"
#include "model/Boundary.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace kestrum {

namespace {

constexpr HRESULT REGDB_E_CLASSNOTREG = KESTRUM_HR(0x80040154u);
constexpr HRESULT CO_E_CLASSSTRING = KESTRUM_HR(0x800401F3u);
constexpr HRESULT CO_E_DLLNOTFOUND = KESTRUM_HR(0x800401F8u);
constexpr HRESULT CO_E_ERRORINDLL = KESTRUM_HR(0x800401F9u);

constexpr const char* kClassName = "PSDataAdaptor Class";
constexpr const char* kTypeLibName = "Kestrum 1.0 Type Library";
constexpr const char* kThreadingModel = "Apartment";
// The platform subkey of a type library's locale-neutral entry.
constexpr const char* kTypeLibPlatform = "linux64";
// CurVer chains longer than this are taken as a loop.
constexpr int kMaxCurVerHops = 8;

// Every key path starts here and uses backslashes, the form the registry file stores.
const std::string kRoot = "HKCR\\";

std::string ClassKey() { return kRoot + "CLSID\\" + GuidToString(CLSID_PSDataAdaptor); }
std::string TypeLibKey() { return kRoot + "TypeLib\\" + GuidToString(LIBID_KESTRUMLib); }
std::string TypeLibVersionKey() { return TypeLibKey() + "\\1.0"; }

// HOME wins when it is set and non-empty; otherwise the password database entry is used; the
// result is empty when neither gives a directory.
std::string Home() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    const passwd* pw = getpwuid(getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "";
}

// The full path of this module, as the host loaded it.
std::string ModulePath() {
    Dl_info info{};
    // dladdr on a function exported by this module names the file the loader mapped it from; an
    // empty result means the path is unknown.
    if (!dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) || !info.dli_fname || !*info.dli_fname) return {};
    std::error_code ec;
    auto full = std::filesystem::canonical(info.dli_fname, ec);
    // canonical resolves relative parts and symlinks so the registered path works from any
    // directory; on failure the loader's name is kept as it is.
    return ec ? std::string(info.dli_fname) : full.string();
}

// Loads the registry, lets `change` edit it and writes it back.
HRESULT EditRegistry(void (*change)(CRegistryFile&, const std::string&), const std::string& modulePath) {
    const std::string path = RegistryPath();
    if (path.empty()) return SELFREG_E_CLASS;
    std::error_code ec;
    // The error is ignored here: a directory that cannot be made shows up as a failed Save.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    CRegistryFile registry;
    if (!registry.Load(path)) return SELFREG_E_CLASS;
    change(registry, modulePath);
    // Every failing step reports SELFREG_E_CLASS.
    return registry.Save(path) ? S_OK : SELFREG_E_CLASS;
}

}  // namespace

std::string RegistryPath() {
    // Order: KESTRUM_REGISTRY, then XDG_CONFIG_HOME/kestrum/registry, then
    // ~/.config/kestrum/registry; empty when there is no home directory either.
    if (const char* file = std::getenv("KESTRUM_REGISTRY"); file && *file) return file;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/kestrum/registry";
    const std::string home = Home();
    return home.empty() ? std::string() : home + "/.config/kestrum/registry";
}

void RegisterModule(CRegistryFile& registry, const std::string& modulePath) {
    const std::string clsid = GuidToString(CLSID_PSDataAdaptor);
    // Both ProgIDs get the class name and the CLSID; only the version-independent one gets a
    // CurVer, which points at the versioned ProgID.
    for (const std::string progId : {KESTRUM_PROGID, KESTRUM_VERSION_INDEPENDENT_PROGID}) {
        registry.SetValue(kRoot + progId, "", kClassName);
        registry.SetValue(kRoot + progId + "\\CLSID", "", clsid);
    }
    registry.SetValue(kRoot + KESTRUM_VERSION_INDEPENDENT_PROGID + "\\CurVer", "", KESTRUM_PROGID);

    // Parent keys are written as entries of their own, so they appear in the file even with no
    // values.
    registry.CreateKey(kRoot + "CLSID");
    // What an earlier registration left below the class key goes first.
    const std::string cls = ClassKey();
    // Values or subkeys an earlier registration wrote below the class key go first.
    registry.DeleteTree(cls);
    registry.SetValue(cls, "", kClassName);
    registry.SetValue(cls + "\\ProgID", "", KESTRUM_PROGID);
    registry.SetValue(cls + "\\VersionIndependentProgID", "", KESTRUM_VERSION_INDEPENDENT_PROGID);
    registry.CreateKey(cls + "\\Programmable");
    // This default value is the module path KestrumCreateInstance loads.
    registry.SetValue(cls + "\\InprocServer32", "", modulePath);
    registry.SetValue(cls + "\\InprocServer32", "ThreadingModel", kThreadingModel);
    registry.SetValue(cls + "\\TypeLib", "", GuidToString(LIBID_KESTRUMLib));

    registry.CreateKey(kRoot + "TypeLib");
    const std::string lib = TypeLibVersionKey();
    registry.DeleteTree(lib);
    registry.SetValue(lib, "", kTypeLibName);
    // Locale 0 with the platform subkey holds the module path for the type library.
    registry.SetValue(lib + "\\0\\" + kTypeLibPlatform, "", modulePath);
    registry.SetValue(lib + "\\FLAGS", "", "0");
    registry.SetValue(lib + "\\HELPDIR", "", std::filesystem::path(modulePath).parent_path().string());
}

void UnregisterModule(CRegistryFile& registry) {
    // The ProgID keys lose what we wrote; what others added keeps them alive.
    for (const std::string progId : {KESTRUM_PROGID, KESTRUM_VERSION_INDEPENDENT_PROGID}) {
        const std::string key = kRoot + progId;
        // The CLSID and CurVer subkeys go whole, then the default value; the key itself is removed
        // only if nothing else remains in or below it.
        registry.DeleteTree(key + "\\CLSID");
        registry.DeleteTree(key + "\\CurVer");
        registry.DeleteValue(key, "");
        registry.DeleteKeyIfEmpty(key);
    }
    registry.DeleteTree(ClassKey());
    registry.DeleteTree(TypeLibVersionKey());
    // This removes the type library's GUID key only when it exists as an entry of its own, with no
    // values and nothing below it.
    registry.DeleteKeyIfEmpty(TypeLibKey());
}

bool ClsidOfProgId(const CRegistryFile& registry, const std::string& progId, std::string& clsid) {
    std::string current = progId;
    // Example: the version-independent ProgID has CurVer set to KESTRUM_PROGID, which has none, so
    // current ends as KESTRUM_PROGID and its CLSID is read.
    for (int hop = 0; hop < kMaxCurVerHops; ++hop) {
        std::string next;
        if (!registry.GetValue(kRoot + current + "\\CurVer", "", next) || next.empty()) break;
        current = next;
    }
    // A CurVer that leads nowhere leaves the name's own CLSID.
    return registry.GetValue(kRoot + current + "\\CLSID", "", clsid) ||
           registry.GetValue(kRoot + progId + "\\CLSID", "", clsid);
}

}  // namespace kestrum

using namespace kestrum;

KESTRUM_API HRESULT DllRegisterServer(void) {
    return Guarded([] {
        const std::string module = ModulePath();
        // Without a module path nothing in the registry is touched.
        if (module.empty()) return SELFREG_E_CLASS;
        return EditRegistry([](CRegistryFile& r, const std::string& m) { RegisterModule(r, m); }, module);
    });
}

KESTRUM_API HRESULT DllUnregisterServer(void) {
    return Guarded(
        [] { return EditRegistry([](CRegistryFile& r, const std::string&) { UnregisterModule(r); }, std::string()); });
}

KESTRUM_API HRESULT KestrumCreateInstance(const char* szClass, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!szClass) return E_INVALIDARG;
    return Guarded([&] {
        CRegistryFile registry;
        const std::string path = RegistryPath();
        // No readable registry means no class is registered.
        if (path.empty() || !registry.Load(path)) return REGDB_E_CLASSNOTREG;

        std::string clsidText = szClass;
        // An empty name is rejected before front() is read.
        if (clsidText.empty()) return CO_E_CLASSSTRING;
        // Text starting with '{' is taken as a CLSID string; anything else is a ProgID and is
        // replaced by the CLSID it resolves to.
        if (clsidText.front() != '{' && !ClsidOfProgId(registry, szClass, clsidText)) return CO_E_CLASSSTRING;
        GUID clsid;
        if (!ParseGuid(clsidText, clsid)) return CO_E_CLASSSTRING;

        std::string module;
        // Key lookups ignore ASCII case, so a CLSID string in either case finds the class key.
        if (!registry.GetValue(kRoot + "CLSID\\" + clsidText + "\\InprocServer32", "", module) || module.empty())
            return REGDB_E_CLASSNOTREG;
        // The module stays loaded: the objects it makes run its code.
        void* library = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) return CO_E_DLLNOTFOUND;
        using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
        auto getClassObject = reinterpret_cast<GetClassObject>(dlsym(library, "DllGetClassObject"));
        if (!getClassObject) {
            // The module is closed only on this path; once its entry point was found it stays
            // loaded.
            dlclose(library);
            return CO_E_ERRORINDLL;
        }
        IClassFactory* factory = nullptr;
        HRESULT hr = getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
        // A success code that brings no factory is turned into E_FAIL.
        if (FAILED(hr) || !factory) return FAILED(hr) ? hr : E_FAIL;
        // Created unaggregated; the factory reference is dropped either way.
        hr = factory->CreateInstance(nullptr, riid, ppv);
        factory->Release();
        return hr;
    });
}
