// kestrum: the command-line host of the page reader component.
#include "Commands.h"
#include "Nearest.h"

#include "host/FileNames.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every command's synopsis: the first line of its usage without the "usage: ".
void PrintOverview(std::FILE* to) {
    // sizeof counts the terminating zero, so 1 is subtracted: the prefix is 7 characters long.
    constexpr size_t kUsagePrefix = sizeof("usage: ") - 1;
    std::fputs("usage: kestrum COMMAND FILE ... (kestrum COMMAND --help for one command)\n", to);
    for (const Command& command : Commands()) {
        const char* synopsis = command.usage + kUsagePrefix;
        // Every usage text must begin with "usage: " and hold a newline; the precision prints the
        // synopsis up to that newline.
        std::fprintf(to, "  %.*s\n", static_cast<int>(std::strchr(synopsis, '\n') - synopsis), synopsis);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintOverview(stderr);
        return 1;
    }
    std::string name = argv[1];
    if (name == "--help" || name == "-h") {
        PrintOverview(stdout);
        return 0;
    }
    if (name == "--version") name = "version";
    std::vector<std::string> names;
    for (const Command& command : Commands()) {
        names.emplace_back(command.name);
        if (name != command.name) continue;
        CommandArgs args;
        std::string error;
        // ParseArgs receives argv + 1, so this element acts as its program name. It becomes the
        // canonical command name, which turns --version into version.
        argv[1] = const_cast<char*>(command.name);  // what the messages call it
        if (!ParseArgs(argc - 1, argv + 1, command.syntax, args, error)) {
            std::fprintf(stderr, "kestrum: %s\n", TerminalText(error).c_str());
            return UsageExitCode(command.syntax);
        }
        if (args.help) {
            std::fputs(command.usage, stdout);
            return 0;
        }
        return command.run(args);
    }
    // Before a command, only --help and --version are options.
    const bool option = name.rfind('-', 0) == 0;
    if (option) names = {"--help", "--version"};
    const std::string error = (option ? "unknown option " : "unknown command ") + TerminalText(name);
    // Suggestions come from command names, or from just the two options when the name looked like
    // an option.
    const auto nearest = Nearest(name, names);
    std::fprintf(stderr, "kestrum: %s%s\n", error.c_str(),
                 nearest ? ("; did you mean " + *nearest + "?").c_str() : " (kestrum --help lists them)");
    return 1;
}
