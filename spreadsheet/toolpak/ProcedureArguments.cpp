// Reading Run's arguments for the add-in procedures.
#include "spreadsheet/toolpak/ProcedureArguments.h"

#include "core/HostError.h"

namespace vello::toolpak {

ProcedureArguments::ProcedureArguments(std::string toolTitle, const std::vector<RunArgument>& arguments)
    : m_title(std::move(toolTitle)), m_arguments(arguments) {}

const RunArgument* ProcedureArguments::at(int position) const {
    if (position < 1 || position > static_cast<int>(m_arguments.size())) return nullptr;
    return &m_arguments[position - 1];
}

bool ProcedureArguments::isMissing(int position) const {
    const RunArgument* a = at(position);
    if (!a || std::holds_alternative<std::monostate>(*a)) return true;
    if (const CellValue* v = std::get_if<CellValue>(a)) return v->isEmpty() || (v->isText() && v->asText().empty());
    return false;
}

bool ProcedureArguments::isMissingOrFalse(int position) const {
    if (isMissing(position)) return true;
    const CellValue* v = std::get_if<CellValue>(at(position));
    return v && (v->isBoolean() || v->isNumber()) && v->asNumber() == 0;
}

std::optional<Range> ProcedureArguments::range(int position) const {
    const RunArgument* a = at(position);
    if (!a) return std::nullopt;
    if (const Range* r = std::get_if<Range>(a)) return *r;
    return std::nullopt;
}

bool ProcedureArguments::flag(int position, bool fallback, const std::string& what) const {
    if (isMissing(position)) return fallback;
    const CellValue* v = std::get_if<CellValue>(at(position));
    if (v && (v->isBoolean() || v->isNumber())) return v->asNumber() != 0;
    refuse(what + " must be TRUE or FALSE.");
}

std::optional<double> ProcedureArguments::number(int position, const std::string& what) const {
    if (isMissing(position)) return std::nullopt;
    const CellValue* v = std::get_if<CellValue>(at(position));
    if (v && (v->isNumber() || v->isBoolean())) return v->asNumber();
    refuse(what + " must be a number.");
}

std::optional<std::string> ProcedureArguments::text(int position) const {
    if (isMissing(position)) return std::nullopt;
    const CellValue* v = std::get_if<CellValue>(at(position));
    if (v && v->isText()) return v->asText();
    return std::nullopt;
}

void ProcedureArguments::refuse(const std::string& message) const { throw HostError(m_title + " - " + message); }

} // namespace vello::toolpak
