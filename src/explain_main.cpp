#include "tfo.h"

int main() { return tfo::runConsole(/*explain=*/true); }
