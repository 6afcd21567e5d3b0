// SPDX-License-Identifier: Apache-2.0
// The TFO decision of a pair: its class, the verdict chain of the class and
// the verdict; and decideNoted, which chooses the notes of a decision that
// may be traced or covered.
#pragma once

#include "decide/items.h"
#include "decide/trace.h"
#include "tfo/tfo.h"

namespace tfo {

// Decides a pair the input reader accepted and fills iACS, oACS, cSCS and
// cMACS; prints nothing. It notes its steps, point messages and internal
// failures in the notes it is handed; after a failure the verdict and sets
// mean nothing. Made in tfo_decision.cpp for QuietNotes and DecisionNotes.
template <class Notes>
Verdict decideTfo(Notes& notes, TfoConfig* config);

// The decision with what is asked of it: the trace's steps in words, and the
// items reached added to a set, each when given; quiet notes when neither is.
// Then done(verdict, end) with what the decision left beside its verdict
// (clean for any pair of the input); its result is the result.
Verdict decideObserved(TfoConfig* config, DecisionTrace* trace, ItemSet* reached, DecisionEnd* end);
template <class Done>
[[gnu::always_inline]] inline auto decideNoted(TfoConfig* config, DecisionTrace* trace,
                                               ItemSet* reached, Done done) {
  if (trace != nullptr || reached != nullptr) [[unlikely]] {
    DecisionEnd end;
    const Verdict verdict = decideObserved(config, trace, reached, &end);
    return done(verdict, static_cast<const DecisionEnd&>(end));
  }
  QuietNotes notes;
  const Verdict verdict = decideTfo(notes, config);
  return done(verdict, static_cast<const DecisionEnd&>(notes));
}

}  // namespace tfo
