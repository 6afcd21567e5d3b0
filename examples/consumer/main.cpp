// decide_pair [LINE]: the verdict and result table for one pair, written as
// a line of tfo's input, exactly as the tfo console prints them.
#include <tfo/tfo.h>

#include <iostream>

int main(int argc, char** argv) {
  const tfo::LineOutcome input = tfo::readLine(argc > 1 ? argv[1] : "FR_AMR 11 FR_AMR 13");
  if (input.kind != tfo::LineKind::accepted) {
    std::cerr << input.message;
    return 1;
  }
  const tfo::Decision decision = tfo::decidePair(input.pair);
  std::cout << decision.printedVerdict() << decision.tableText();
  return 0;
}
