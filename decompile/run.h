// One run of decompile: the command line, ORBIT.CNF, the sources, the
// report of what they cannot give back.
#pragma once

// Exit statuses.
constexpr int DecompileExact = 0;    // the sources convert back to the same bytes
constexpr int DecompileInexact = 1;  // written, but not exact (the list says why)
constexpr int DecompileTrouble = 2;  // nothing written, or the report on standard output lost

int runDecompile(int argc, char** argv);
