// One workbook's undo history: the named steps that can be undone and those that can be redone.
// A step that throws while being undone or redone stays where it was, so a refused undo loses nothing.
#pragma once

#include "core/Workbook.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vello::engine {

class UndoHistory {
public:
    // The history keeps this many steps; the oldest go first.
    static constexpr std::size_t kMaxSteps = 100;

    void add(Workbook::UndoStep step);
    bool canUndo() const { return !m_done.empty(); }
    bool canRedo() const { return !m_undone.empty(); }
    std::string undoName() const { return m_done.empty() ? std::string() : m_done.back().name; }
    std::string redoName() const { return m_undone.empty() ? std::string() : m_undone.back().name; }
    void undo();
    void redo();
    void clear();
    // While replaying a step, the edits it makes record nothing of their own.
    bool replaying() const { return m_replaying; }

    int addHandler(std::function<void()> handler);
    void removeHandler(int id);

private:
    void changed();

    std::vector<Workbook::UndoStep> m_done, m_undone;
    bool m_replaying = false;
    int m_nextHandler = 1;
    std::map<int, std::function<void()>> m_handlers;
};

} // namespace vello::engine
