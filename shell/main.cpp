// The program's entry; all it does is in shell::qdmain.
#include "shell/define.h"

int main(int argc, char** argv) { return shell::qdmain(argc, argv); }
