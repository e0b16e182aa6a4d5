// The workbook's undo history.
#include "spreadsheet/host/UndoHistory.h"

#include "core/ScopeExit.h"

namespace vello::engine {

// Keeps two stacks of steps: a new step goes on the done stack and empties the undone one, while
// undo and redo run the top step and then move it across. While a step runs, the replaying flag
// makes add ignore what is recorded. Each change of the stacks ends by calling the handlers.
void UndoHistory::add(Workbook::UndoStep step) {
    if (m_replaying) return;
    m_undone.clear();
    m_done.push_back(std::move(step));
    if (m_done.size() > kMaxSteps) m_done.erase(m_done.begin());
    changed();
}

void UndoHistory::undo() {
    if (m_done.empty()) return;
    {
        m_replaying = true;
        ScopeExit done([this] { m_replaying = false; });
        m_done.back().undo();
    }
    m_undone.push_back(std::move(m_done.back()));
    m_done.pop_back();
    changed();
}

void UndoHistory::redo() {
    if (m_undone.empty()) return;
    {
        m_replaying = true;
        ScopeExit done([this] { m_replaying = false; });
        m_undone.back().redo();
    }
    m_done.push_back(std::move(m_undone.back()));
    m_undone.pop_back();
    changed();
}

void UndoHistory::clear() {
    if (m_done.empty() && m_undone.empty()) return;
    m_done.clear();
    m_undone.clear();
    changed();
}

int UndoHistory::addHandler(std::function<void()> handler) {
    // Ids count up and are not handed out again, so an old id cannot remove a later handler.
    m_handlers[m_nextHandler] = std::move(handler);
    return m_nextHandler++;
}

void UndoHistory::removeHandler(int id) { m_handlers.erase(id); }

void UndoHistory::changed() {
    auto handlers = m_handlers; // a handler may remove itself
    for (auto& [id, h] : handlers) h();
}

} // namespace vello::engine
