// SPDX-License-Identifier: Apache-2.0
// What a change search keeps. A keeper is asked, before a change's figures
// are worked out, whether it may keep a single change of a name (noName:
// of any name) or a change of names together whose TFO figure is at most a
// bound; then whether it may keep a change of a lead; then it is offered
// the change with how to make it, which it makes only to keep it. Each
// thread has its own, merged at the end: what is kept is the same in any
// order, as no two changes rank alike.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <queue>
#include <vector>

#include "decide/network_search_gain.h"

namespace tfo {

inline constexpr std::size_t noName = static_cast<std::size_t>(-1);

// How good a change must be to be kept: the limit-th best lead among the
// changes that surely gain (a change below it cannot be among the limit
// best), and, when asked, each name's best lead alone.
class Bounds {
 public:
  Bounds(std::size_t limit, std::vector<Lead>* ofName) : limit_(limit), ofName_(ofName) {}
  bool mayKeepSingle(Wide most, std::size_t name) const {
    if (ofName_ != nullptr && most >= (name == noName ? 0 : (*ofName_)[name].tfo)) return true;
    return mayTop(most);
  }
  bool mayKeepGroup(Wide most) const { return mayTop(most); }
  bool mayKeep(const Lead& l, std::size_t name) const {
    return raisesName(l, name) || entersTop(l);
  }
  template <class Make>
  void offer(const Lead& l, std::size_t name, const Make&) {
    if (raisesName(l, name)) (*ofName_)[name] = l;
    if (!entersTop(l)) return;
    top_.push(l);
    if (top_.size() > limit_) top_.pop();
  }
  void merge(Bounds& other) {
    for (; !other.top_.empty(); other.top_.pop())
      if (entersTop(other.top_.top())) {
        top_.push(other.top_.top());
        if (top_.size() > limit_) top_.pop();
      }
  }
  Lead floor() const { return limit_ > 0 && top_.size() == limit_ ? top_.top() : Lead{}; }

 private:
  bool mayTop(Wide most) const {
    return most >= 0 && (top_.size() < limit_ || most >= top_.top().tfo);
  }
  bool entersTop(const Lead& l) const {
    return limit_ > 0 && l > Lead{} && (top_.size() < limit_ || l > top_.top());
  }
  bool raisesName(const Lead& l, std::size_t name) const {
    return ofName_ != nullptr && name != noName && l > (*ofName_)[name];
  }

  std::size_t limit_;
  std::priority_queue<Lead, std::vector<Lead>, std::greater<>> top_;  // the worst on top
  std::vector<Lead>* ofName_;
};

// The best changes, at most limit, none below a floor.
class Best {
 public:
  Best(std::size_t limit, Lead floor) : limit_(limit), floor_(floor) {}
  bool mayKeepSingle(Wide most, std::size_t) const { return mayKeepUpTo(most); }
  bool mayKeepGroup(Wide most) const { return mayKeepUpTo(most); }
  bool mayKeep(const Lead& l, std::size_t) const {
    return limit_ > 0 && l >= floor_ && (kept_.size() < limit_ || l >= kept_.top().lead());
  }
  template <class Make>
  void offer(const Lead& l, std::size_t name, const Make& make) {
    if (mayKeep(l, name)) keep(make());
  }
  void merge(Best& other) {
    for (; !other.kept_.empty(); other.kept_.pop()) keep(other.kept_.top());
  }
  // The changes kept, best first; none is left.
  std::vector<Ranked> take() {
    std::vector<Ranked> best;
    for (; !kept_.empty(); kept_.pop()) best.push_back(kept_.top());
    std::reverse(best.begin(), best.end());
    return best;
  }

 private:
  bool mayKeepUpTo(Wide most) const {
    return limit_ > 0 && most >= floor_.tfo &&
           (kept_.size() < limit_ || most >= kept_.top().gain.tfo);
  }
  void keep(const Ranked& r) {
    if (!r.gain.positive()) return;
    if (kept_.size() == limit_ && !(r < kept_.top())) return;
    kept_.push(r);
    if (kept_.size() > limit_) kept_.pop();
  }

  std::size_t limit_;
  Lead floor_;
  std::priority_queue<Ranked> kept_;  // the worst on top
};

// The best change of each name alone, none below the name's best lead.
class EachName {
 public:
  explicit EachName(std::vector<Lead> floors)
      : floors_(std::move(floors)), kept_(floors_.size()), has_(floors_.size(), 0) {}
  bool mayKeepSingle(Wide most, std::size_t name) const {
    return most >= 0 && (name == noName || most >= floors_[name].tfo);
  }
  bool mayKeep(const Lead& l, std::size_t name) const {
    return name != noName && l >= floors_[name] && (has_[name] == 0 || l >= kept_[name].lead());
  }
  template <class Make>
  void offer(const Lead& l, std::size_t name, const Make& make) {
    if (!mayKeep(l, name)) return;
    const Ranked r = make();
    if (r.gain.positive() && (has_[name] == 0 || r < kept_[name])) kept_[name] = r, has_[name] = 1;
  }
  // Each name's, and whether it has one.
  void take(std::vector<Ranked>* kept, std::vector<char>* has) {
    *kept = std::move(kept_);
    *has = std::move(has_);
  }

 private:
  std::vector<Lead> floors_;
  std::vector<Ranked> kept_;
  std::vector<char> has_;  // a byte each, as threads set those of their names
};

// The best changes and each name's at once, a change made once for both.
class Both {
 public:
  Both(Best best, EachName* each) : best_(std::move(best)), each_(each) {}
  bool mayKeepSingle(Wide most, std::size_t name) const {
    return best_.mayKeepSingle(most, name) || each_->mayKeepSingle(most, name);
  }
  bool mayKeepGroup(Wide most) const { return best_.mayKeepGroup(most); }
  bool mayKeep(const Lead& l, std::size_t name) const {
    return best_.mayKeep(l, name) || each_->mayKeep(l, name);
  }
  template <class Make>
  void offer(const Lead& l, std::size_t name, const Make& make) {
    std::optional<Ranked> made;
    const auto once = [&] {
      if (!made) made = make();
      return *made;
    };
    best_.offer(l, name, once);
    if (name != noName) each_->offer(l, name, once);
  }
  void merge(Both& other) { best_.merge(other.best_); }
  Best& best() { return best_; }

 private:
  Best best_;
  EachName* each_;
};

}  // namespace tfo
