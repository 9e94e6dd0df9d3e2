/*
 * Hands the arguments after the program name to RunTankTool and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tank_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tanktool::RunTankTool(args, std::cout, std::cerr);
}
