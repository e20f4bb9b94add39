/*
 * Hands the command-line arguments to the console's Main and returns its status.
 */
#include "startup.h"

int main(int argc, char** argv) { return VexaTest::Main(argc, argv); }
