// vello-batch: the program's analyses, statistics procedures and file operations without windows.
#include "app/batch/Commands.h"

#include <string>
#include <vector>

int main(int argc, char** argv) { return vello::batch::runBatch(std::vector<std::string>(argv + 1, argv + argc)); }
