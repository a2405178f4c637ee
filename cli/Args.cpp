#include "Args.h"

#include "Nearest.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <getopt.h>

namespace {

// A page that takes longer than a day is stuck, and a bound keeps the clock's sum finite.
constexpr double kMaxTimeoutSeconds = 86400;

enum OptionId : int {
    kHelp = 'h',
    kOutput = 'o',
    kGroup = 256,  // past every character a short option could be
    kArticles,
    kResourceLookup,
    kImageFolders,
    kPageImage,
    kLabel,
    kFormat,
    kMets,
    kOutFolder,
    kJobs,
    kTimeout,
    kResume,
    kBaseUrl,
    kTitle,
    kPageXml,
    kJson,
    kLimit,
    kHost,
    kPort,
};

struct OptionRule {
    const char* name;  // the long name; "o" and "h" are the short ones
    bool value;
    OptionId id;
    bool (*takes)(const CommandSyntax&);
};

bool PageSettings(const CommandSyntax& s) { return !s.publish && !s.bare; }
bool RunsPages(const CommandSyntax& s) { return s.batch || s.archive; }

// Every option of every command, and which commands take it.
const OptionRule kOptions[] = {
    {"help", false, kHelp, [](const CommandSyntax&) { return true; }},
    {"o", true, kOutput, [](const CommandSyntax& s) { return s.formatOptions; }},
    {"group", false, kGroup, PageSettings},
    {"articles", false, kArticles, [](const CommandSyntax& s) { return PageSettings(s) && !s.archive; }},
    {"resource-lookup", false, kResourceLookup, PageSettings},
    {"image-folders", true, kImageFolders, PageSettings},
    {"page-image", true, kPageImage, [](const CommandSyntax& s) { return PageSettings(s) && !s.archive; }},
    {"label", true, kLabel, [](const CommandSyntax& s) { return PageSettings(s) && !s.archive; }},
    {"format", true, kFormat, [](const CommandSyntax& s) { return s.formatOptions || s.batch; }},
    {"mets", true, kMets, [](const CommandSyntax& s) { return s.formatOptions; }},
    {"out", true, kOutFolder, RunsPages},
    {"jobs", true, kJobs, RunsPages},
    {"timeout", true, kTimeout, RunsPages},
    {"resume", false, kResume, RunsPages},
    {"base-url", true, kBaseUrl, [](const CommandSyntax& s) { return s.archive; }},
    {"title", true, kTitle, [](const CommandSyntax& s) { return s.archive; }},
    {"page-xml", false, kPageXml, [](const CommandSyntax& s) { return s.archive; }},
    {"json", false, kJson, [](const CommandSyntax& s) { return s.searchOptions; }},
    {"limit", true, kLimit, [](const CommandSyntax& s) { return s.searchOptions; }},
    {"host", true, kHost, [](const CommandSyntax& s) { return s.serveOptions; }},
    {"port", true, kPort, [](const CommandSyntax& s) { return s.serveOptions; }},
};

bool IsShort(const OptionRule& rule) { return rule.name[1] == '\0'; }

std::string Spelled(const OptionRule& rule) { return (IsShort(rule) ? "-" : "--") + std::string(rule.name); }

const OptionRule* RuleOf(int id) {
    for (const OptionRule& rule : kOptions)
        if (rule.id == id) return &rule;
    return nullptr;
}

// The option as the user wrote it, without an attached "=value".
std::string WrittenOption(const char* arg) {
    const std::string text = arg;
    if (text.rfind("--", 0) != 0) return text.substr(0, 2);
    return text.substr(0, text.find('='));
}

std::string UnknownOption(const std::string& written, const CommandSyntax& syntax, const char* command) {
    std::vector<std::string> taken;
    for (const OptionRule& rule : kOptions) {
        if (rule.takes(syntax))
            taken.push_back(Spelled(rule));
        else if (Spelled(rule) == written)
            return std::string(command) + " takes no option " + written;
    }
    std::string error = "unknown option " + written;
    // A single letter is a step from any other: only a long name hints at what was meant.
    const auto nearest = written.rfind("--", 0) == 0 ? Nearest(written, taken) : std::nullopt;
    if (nearest) error += "; did you mean " + *nearest + "?";
    return error;
}

bool WholeNumber(const std::string& text, unsigned& into) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, into);
    return error == std::errc() && stop == end;
}

// Seconds as decimals ("0.5", "90"), in the C locale's notation.
bool Seconds(const std::string& text, double& into) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, into);
    return error == std::errc() && stop == end && std::isfinite(into);
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string NotValue(const char* option, const char* wants, const std::string& value) {
    return std::string(option) + " takes " + wants + ", not '" + value + "'";
}

// Takes one option's value into `args`; false with the reason when it is not one.
bool TakeValue(OptionId id, const std::string& value, CommandArgs& args, std::string& error) {
    switch (id) {
    case kOutput:
        args.out = value;
        return true;
    case kImageFolders:
        args.page.imageFolders = value;
        return true;
    case kPageImage:
        args.page.pageImage = value;
        return true;
    case kLabel:
        args.page.label = value;
        return true;
    case kMets:
        args.mets = value;
        return true;
    case kTitle:
        args.title = value;
        return true;
    case kFormat:
        args.format = Lower(value);
        if (args.format == "json" || args.format == "page" || args.format == "alto") return true;
        error = NotValue("--format", "json, page or alto", value);
        return false;
    case kOutFolder:
    case kBaseUrl:
    case kHost:
        if (value.empty()) {
            error = "--" + std::string(RuleOf(id)->name) + " needs a value";
            return false;
        }
        (id == kOutFolder ? args.outFolder : id == kBaseUrl ? args.baseUrl : args.host) = value;
        return true;
    case kJobs:
    case kLimit: {
        unsigned& into = id == kJobs ? args.jobs : args.limit;
        if (WholeNumber(value, into) && into > 0) return true;
        error = NotValue(id == kJobs ? "--jobs" : "--limit", "a whole number of at least 1", value);
        return false;
    }
    case kTimeout:
        if (Seconds(value, args.timeout) && args.timeout > 0 && args.timeout <= kMaxTimeoutSeconds) return true;
        error = NotValue("--timeout", "seconds above 0, up to a day (86400)", value);
        return false;
    case kPort:
        if (WholeNumber(value, args.port) && args.port <= 65535) return true;
        error = NotValue("--port", "a port number from 0 to 65535", value);
        return false;
    default:
        return false;
    }
}

void TakeFlag(OptionId id, CommandArgs& args) {
    switch (id) {
    case kHelp:
        args.help = true;
        break;
    case kGroup:
        args.page.group = true;
        break;
    case kArticles:
        // The grouping made into whole stories: an S2 page's columns, photos and captions
        // followed to the story they belong to.
        args.page.group = true;
        args.page.kestrumOptions |= KESTRUM_OPTION_STORIES;
        break;
    case kResourceLookup:
        args.page.resourceLookup = true;
        break;
    case kResume:
        args.resume = true;
        break;
    case kPageXml:
        args.pageXml = true;
        break;
    case kJson:
        args.json = true;
        break;
    default:
        break;
    }
}

// What the command takes besides its options, for a message on a missing one.
std::string Operands(const CommandSyntax& syntax) {
    if (syntax.batch) return "a FILE or FOLDER";
    if (syntax.archive) return "a SRC folder";
    const char* first = syntax.publish ? "DIR" : "FILE";
    const char* second = syntax.publish ? "QUERY" : "OUT";
    return syntax.outputs ? std::string(first) + " and " + second : first;
}

// The operands counted and placed, and the options that only go with others checked.
bool PlaceOperands(const std::vector<std::string>& operands, const CommandSyntax& syntax, const char* command,
                   CommandArgs& args, std::string& error) {
    if (RunsPages(syntax)) {
        if (operands.empty())
            error = std::string(command) + " needs " + Operands(syntax);
        else if (args.outFolder.empty())
            error = std::string(command) + " needs --out DIR";
        args.positional = operands;
        return error.empty();
    }
    const size_t wanted = syntax.bare ? 0 : 1 + syntax.outputs;
    if (operands.size() < wanted) {
        error = std::string(command) + " needs " + Operands(syntax);
        return false;
    }
    if (operands.size() > wanted) {
        error = "unexpected argument '" + operands[wanted] + "' (" + command +
                (syntax.bare ? " takes none)" : " takes " + Operands(syntax) + ")");
        return false;
    }
    // The METS file names the ALTO file, so the ALTO must go to a file.
    if (!args.mets.empty() && args.format != "alto")
        error = "--mets goes with --format alto";
    else if (!args.mets.empty() && (args.out.empty() || args.out == "-"))
        error = "--mets needs the ALTO in a file (-o OUT.xml)";
    if (!error.empty()) return false;
    if (!syntax.bare) {
        args.page.file = operands.front();
        args.positional.assign(operands.begin() + 1, operands.end());
    }
    return true;
}

}  // namespace

bool ParseArgs(int argc, char** argv, const CommandSyntax& syntax, CommandArgs& args, std::string& error) {
    // ':' first: a missing value is reported, not printed by getopt.
    std::string shortOptions = ":";
    std::vector<option> longOptions;
    for (const OptionRule& rule : kOptions) {
        if (!rule.takes(syntax)) continue;
        if (IsShort(rule))
            shortOptions += std::string(rule.name) + (rule.value ? ":" : "");
        else
            longOptions.push_back({rule.name, rule.value ? required_argument : no_argument, nullptr, rule.id});
    }
    shortOptions += 'h';
    longOptions.push_back({});
    const char* command = argv[0];
    opterr = 0;
    optind = 0;  // getopt starts afresh
    for (int id; (id = getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), nullptr)) != -1;) {
        const std::string written = WrittenOption(argv[optind - 1]);
        const bool isLong = written.rfind("--", 0) == 0;
        if (id == ':') {
            error = written + " needs a value";
            return false;
        }
        if (id == '?') {
            // For a long option optopt is 0, or the id of one given a value it does not take;
            // for a short one it is its letter.
            if (isLong && optopt)
                error = written + " takes no value";
            else
                error = UnknownOption(isLong ? written : std::string("-") + char(optopt), syntax, command);
            return false;
        }
        const OptionRule* rule = RuleOf(id);
        if (!rule->value)
            TakeFlag(rule->id, args);
        else if (!TakeValue(rule->id, optarg, args, error))
            return false;
    }
    if (args.help) return true;
    return PlaceOperands(std::vector<std::string>(argv + optind, argv + argc), syntax, command, args, error);
}
