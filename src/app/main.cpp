// The program's entry: the whole of it is the editor's own routine, which
// tests run too.
#include "app/editor_window.h"

int main(int argc, char** argv) { return RunEditorProgram(argc, argv); }
