#include <unistd.h>

#include "control/run.hpp"

int main() { return palbrex::control::run_palbrex(STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO); }
