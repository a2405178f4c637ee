// `kestrum serve`: a package read-only over HTTP for IIIF viewers.
//
//   /                                the viewer
//   /_kestrum/viewer/NAME            its scripts
//   /collection.json, /ED/manifest.json   the package's, ids on this server, with services
//   /PATH                            any other file of the package
//   /_kestrum/iiif/ID/...            the IIIF Image API over the package's images
//   /_kestrum/search[/MANIFEST]?q=   IIIF Content Search 2.0 over the whole collection or one edition
//
// Files outside the package, hidden files and the index itself are not served.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace kestrum::publish {

struct ServeOptions {
    std::filesystem::path root;
    std::string host = "127.0.0.1";
    int port = 8080;  // 0 for any free port
};

class Server {
public:
    explicit Server(ServeOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Checks the package, binds the port and serves on a thread of its own; false with
    // the reason when the folder is no package or the port cannot be had.
    bool Start(std::string& error);
    // http://HOST:PORT/ as bound.
    std::string Address() const;
    // Stops serving and waits for the requests under way.
    void Stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kestrum::publish
