// The program's analyses and the topics of its help, by name. The numbers stay those the help file's
// context identifiers and the menus have always used (help topics), and those of the analysis command
// (analysis kinds; 5 was never given out).
#pragma once

namespace vello {

enum class AnalysisKind : int {
    DescriptiveStatistics = 1,
    Sdt = 2,
    FuzzySdt = 3,
    LensModel = 4,
    SkillScore = 6,
    Roc = 7,
};

enum class HelpTopic : int {
    None = 0, // a menu item without a topic of its own: F1 shows its menu's
    About = 100,
    MainWindow = 1000,
    FileMenu = 1100,
    NewMenu = 1200,
    OpenFileMenu = 1300,
    SaveFile = 1350,
    CloseWorkbook = 1375,
    TaskEnvironments = 1400,
    AnalysisMenu = 1600,
    HelpMenu = 1700,
    DescriptiveStatistics = 2100,
    Sdt = 2200,
    Roc = 2250,
    FuzzySdt = 2300,
    LensModel = 2400,
    SkillScore = 2500,
};

// The context identifier of the help file.
constexpr int helpContextId(HelpTopic topic) { return static_cast<int>(topic); }

} // namespace vello
