// vello-batch's command-line parser.
#include "app/batch/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vello::batch {

namespace {

const OptionSyntax* find(const CommandSyntax& syntax, const std::string& name) {
    for (const OptionSyntax& o : syntax.options)
        if (o.name == name) return &o;
    return nullptr;
}

std::string shown(const OptionSyntax& o) {
    return o.value.empty() ? "--" + o.name : "--" + o.name + " " + o.value;
}

} // namespace

std::string CommandSyntax::usage() const {
    std::string text = name + " IN";
    for (const OptionSyntax& o : options) {
        switch (o.use) {
        case OptionSyntax::Use::Optional: text += " [" + shown(o) + "]"; break;
        case OptionSyntax::Use::Expected:
        case OptionSyntax::Use::Required: text += " " + shown(o); break;
        case OptionSyntax::Use::Repeated: text += " " + shown(o) + " [" + shown(o) + " ...]"; break;
        case OptionSyntax::Use::Unlisted: break;
        }
    }
    if (writes) text += " -o OUT." + outputKind;
    return text;
}

std::optional<std::string> Arguments::value(const std::string& name) const {
    auto it = m_values.find(name);
    if (it == m_values.end() || it->second.empty()) return std::nullopt;
    return it->second.back();
}

std::string Arguments::required(const std::string& name) const {
    if (auto v = value(name)) return *v;
    throw UsageError("The option --" + name + " is required.");
}

std::vector<std::string> Arguments::all(const std::string& name) const {
    auto it = m_values.find(name);
    return it == m_values.end() ? std::vector<std::string>{} : it->second;
}

bool asksForHelp(const std::vector<std::string>& words) {
    return std::any_of(words.begin(), words.end(), [](const std::string& w) { return w == "--help" || w == "-h"; });
}

Arguments parseArguments(const CommandSyntax& syntax, const std::vector<std::string>& words) {
    Arguments a;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A value follows its option whatever it looks like (a threshold may be -1); elsewhere a word
        // that starts with a dash is an option.
        const auto valueOf = [&]() -> const std::string& {
            if (i + 1 >= words.size()) throw UsageError("The option " + word + " needs a value.");
            return words[++i];
        };
        if (syntax.writes && (word == "-o" || word == "--output")) {
            a.output = valueOf();
        } else if (word.size() > 1 && word[0] == '-') {
            const OptionSyntax* o = word.rfind("--", 0) == 0 ? find(syntax, word.substr(2)) : nullptr;
            if (!o) throw UsageError("Unknown option " + word + ".");
            if (o->value.empty())
                a.m_flags.insert(o->name);
            else
                a.m_values[o->name].push_back(valueOf());
        } else if (a.input.empty()) {
            a.input = word;
        } else {
            throw UsageError("Unexpected argument " + word + ": give one input file.");
        }
    }
    if (a.input.empty()) throw UsageError("The input file IN is missing.");
    if (syntax.writes) {
        if (a.output.empty()) throw UsageError("The output file (-o OUT." + syntax.outputKind + ") is missing.");
        if (auto problem = outputNameProblem(a.output, syntax.outputKind)) throw UsageError(*problem);
    }
    for (const OptionSyntax& o : syntax.options)
        if (o.use == OptionSyntax::Use::Required) a.required(o.name);
    return a;
}

std::optional<std::string> outputNameProblem(const std::string& path, const std::string& kind) {
    const std::string name = std::filesystem::path(path).filename().string();
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto endsWith = [&](const std::string& e) {
        return lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
    };
    if (kind != "xlsx") {
        if (endsWith("." + kind)) return std::nullopt;
        return "The output file " + path + " does not end in ." + kind + ".";
    }
    for (const char* ending : {".xlsx", ".xlsm", ".ods"})
        if (endsWith(ending)) return std::nullopt;
    return "The output file " + path + " does not end in .xlsx, .xlsm or .ods; vello-batch saves xlsx workbooks "
           "(.xlsm for a workbook with macros) and ods spreadsheets only, and not under the name of another kind of file.";
}

} // namespace vello::batch
