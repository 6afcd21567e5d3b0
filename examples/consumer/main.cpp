// SPDX-License-Identifier: Apache-2.0
// decide_pair [LINE]: the verdict and result table for one pair, written as
// a line of tfo's input, exactly as the tfo console prints them; then a
// record filled by hand with an OM of 2, which the library refuses.
#include <tfo/tfo.h>

#include <iostream>

int main(int argc, char** argv) {
  const tfo::LineOutcome input = tfo::readLine(argc > 1 ? argv[1] : "FR_AMR 11 FR_AMR 13");
  if (input.kind != tfo::LineKind::accepted) {
    std::cerr << tfo::refusalId(input.refusal) << ": " << input.message << "\n";
    return 1;
  }
  const tfo::Decision decision = tfo::decidePair(input.pair);
  if (!decision.decided()) return 1;
  std::cout << decision.printedVerdict() << decision.tableText();
  std::cout << "kind: " << tfo::verdictKindId(tfo::verdictKind(*decision.verdict)) << "\n";

  tfo::TfoConfig handMade = input.pair;
  handMade.l_OM = 2;
  const tfo::Decision refused = tfo::decidePair(handMade);
  if (!refused.decided()) std::cout << "not decided: " << refused.error << "\n";
  return 0;
}
