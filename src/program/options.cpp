// SPDX-License-Identifier: Apache-2.0
// The option table, the reading of the command line, and the usage text.
#include "program/options.h"

#include <algorithm>
#include <charconv>

#include "output/output.h"
#include "output/shown_text.h"
#include "read/keywords.h"

namespace tfo {

namespace {

// Each value ties a row of optionTable to the switch in Parser::apply that carries it out.
// parseOptions runs a Parser over the words in one pass: option() finds the row and collects its
// value, apply() stores the result in options_, and once the words are used up parse() checks that
// the options go together. The first failure sets options_.error and stops the reading. writeUsage
// prints the same rows, so a new option needs a value here, a row in the table and a case in
// apply().
enum class Option : std::uint8_t {
  help,
  version,
  batch,
  format,
  strict,
  warnExtra,
  list,
  matrix,
  plain,
  noHistory,
  suggest,
  limit,
  failOn,
  summary,
  line,
  inputFormat,
  coverage,
  vectors,
  seed,
  network,
  traffic,
  jobs,
};

// How option() looks for a value after the option's name. value needs one and takes the next word
// whatever it is, optionalType takes the next word unless it starts with '-', optionalSide takes
// it only when it is local, distant or both, and twoTypes needs two words. After nothing, an
// attached '=' is an error.
enum class Takes : std::uint8_t { nothing, value, optionalType, optionalSide, twoTypes };

// An option: its name, its one-letter name, what it takes, and its lines of
// --help: the synopsis, then what it does (lines apart by '\n'). This one
// table is what the parser reads and what --help shows; the manual page,
// the guide and the completions are tested against --help.
struct OptionEntry {
  // Held with its leading dashes and without '=', as option() compares it with the text before the
  // first '='. Names must differ between rows, since the search does not stop at a match and a
  // later row would win.
  std::string_view name;
  std::string_view letter;  // "-h", or empty
  Option option;
  Takes takes;
  std::string_view synopsis;
  std::string_view description;
};

// The order of the rows is the order of --help. A '\n' in a description starts a new line there,
// which writeUsage indents to the description column, so the texts carry no indent of their own.
constexpr OptionEntry optionTable[] = {
    {"--batch", "", Option::batch, Takes::nothing, "--batch",
     "no banner, help text or prompts; messages as FILE:LINE: ..."},
    {"--format", "", Option::format, Takes::value, "--format=FORMAT",
     "text (the console), or csv or json: a record for each pair\n"
     "or refused line, nothing else on standard output (batch)"},
    {"--strict", "", Option::strict, Takes::nothing, "--strict",
     "exit with status 65 when any line was refused"},
    {"--warn-extra", "", Option::warnExtra, Takes::nothing, "--warn-extra",
     "warn of words after a pair (always in batch and records)"},
    {"--list", "", Option::list, Takes::optionalType, "--list [TYPE]",
     "the codec types, or the preferred configurations of TYPE"},
    {"--matrix", "", Option::matrix, Takes::twoTypes, "--matrix LOCAL DISTANT",
     "the verdict kind of every pair of preferred configurations\n"
     "of the two types (text, csv or json)"},
    {"--suggest", "", Option::suggest, Takes::optionalSide, "--suggest[=SIDES]",
     "instead of each pair's table, the changes within the\n"
     "equipment's sets that give a better verdict, best first;\n"
     "SIDES: local, distant or both (the default); the next\n"
     "word is SIDES only when it is one (./local is a file)"},
    {"--limit", "", Option::limit, Takes::value, "--limit N",
     "at most N suggestions per pair, or changes of a network\n"
     "(default 5)"},
    {"--fail-on", "", Option::failOn, Takes::value, "--fail-on=KINDS",
     "exit with status 1 when a line was of one of the KINDS:\n"
     "immediate, modification, mismatch, not_possible, refused,\n"
     "ignored (words after a pair ignored)"},
    {"--summary", "", Option::summary, Takes::nothing, "--summary",
     "the counts of lines and kinds on standard error at the end"},
    {"--line", "", Option::line, Takes::value, "--line TEXT",
     "decide TEXT as a line of input, in place of files (batch)"},
    {"--input-format", "", Option::inputFormat, Takes::value, "--input-format=FORMAT",
     "read csv or json records of tfo's own fields (batch)"},
    {"--coverage", "", Option::coverage, Takes::nothing, "--coverage",
     "instead of tables, which items of the decision (verdicts,\n"
     "refusals, rules, tests, ...) the input reached, at the end"},
    {"--vectors", "", Option::vectors, Takes::nothing, "--vectors",
     "a script that reaches every item a line can reach, each\n"
     "line labelled with what it is there for (json: records)"},
    {"--seed", "", Option::seed, Takes::value, "--seed N",
     "the seed of the draws of --vectors (default 1)"},
    {"--network", "", Option::network, Takes::value, "--network INVENTORY",
     "every ordered pair of a network's named configurations,\n"
     "the shares of pairs and calls by kind, and the --limit\n"
     "changes that gain the most calls (text, csv or json)"},
    {"--traffic", "", Option::traffic, Takes::value, "--traffic FILE",
     "the calls between the inventory's names (LOCAL DISTANT\n"
     "CALLS a line) instead of calls in proportion to theirs"},
    {"--jobs", "", Option::jobs, Takes::value, "--jobs N",
     "threads for the network's change search (default 1)"},
    {"--plain", "", Option::plain, Takes::nothing, "--plain", "no line editing at a terminal"},
    {"--no-history", "", Option::noHistory, Takes::nothing, "--no-history",
     "keep no history of lines typed in ~/.tfo_history"},
    {"--help", "-h", Option::help, Takes::nothing, "-h, --help", "this text"},
    {"--version", "-V", Option::version, Takes::nothing, "-V, --version",
     "the version, copyright and licence"},
};

// The kinds --fail-on takes, bit k of the run's failOn: the verdict kinds'
// identifiers, refused, and ignored (a pair with words ignored after it).
constexpr std::string_view ignoredKindId = "ignored";
// failOnKinds sets bit k for the kind that failKindId(k) names, so refused must be the bit just
// after the verdict kinds and ignored the one after that. A change to either constant or to the
// number of verdict kinds that breaks this order stops the build here.
static_assert(failOnRefused == 1u << verdictKindCount && failOnIgnored == failOnRefused << 1);
// The two beyond the verdict kinds are refused and ignored. failOnKinds casts its bits to eight,
// so this count must not grow past 8.
constexpr int failKindCount = verdictKindCount + 2;
// Expects k from 0 to failKindCount - 1. The verdict kinds come first, then refused at
// verdictKindCount, and whatever lies above that is named ignored.
std::string_view failKindId(int k) {
  if (k < verdictKindCount) return verdictKindId(static_cast<VerdictKind>(k));
  return k == verdictKindCount ? refusedKindId : ignoredKindId;
}
// "immediate, modification, ..., refused or ignored", for the message of a kind that is none.
std::string failKindsInWords() {
  // The separator goes in front of each word: none before the first, " or " before the last and ",
  // " before the others.
  std::string words;
  for (int k = 0; k < failKindCount; ++k)
    words.append(k == 0 ? "" : k + 1 == failKindCount ? " or " : ", ").append(failKindId(k));
  return words;
}

struct SidesName {
  std::string_view name;
  SearchSides sides;
};
constexpr SidesName sidesNames[] = {
    {"local", SearchSides::local}, {"distant", SearchSides::distant}, {"both", SearchSides::both}};

struct FormatName {
  std::string_view name;
  RecordFormat format;
};
// Both --format and --input-format look their value up here; the second passes over text, which is
// a form of output only.
constexpr FormatName formatNames[] = {
    {"text", RecordFormat::text}, {"csv", RecordFormat::csv}, {"json", RecordFormat::json}};

// The usage text around the options; @ is the program's name, and the
// program's purpose comes after the first line.
constexpr std::string_view usageHead[] = {
    "Usage: @ [OPTION]... [FILE]...",
    "With no FILE, or when FILE is -, read standard input.",
    "",
};
// Written through writeLine like the head, so an '@' in one of these lines would be replaced by
// the program's name.
constexpr std::string_view usageTail[] = {
    "",
    "Exit status: 0 done, 1 a line of a --fail-on kind, 64 bad command line,",
    "65 a line refused or input left after 'e' (with --strict),",
    "66 a file not opened, 70 internal failure, 74 a read or a write failed;",
    "the largest of them that applies.",
};

// The column where the options' descriptions start, and the longest synopsis
// that leaves two blanks before it.
constexpr std::size_t descriptionColumn = 21;
// 21 - 4 = 17: a synopsis is written after two blanks and needs two more behind it.
// "--suggest[=SIDES]" has exactly 17 characters and still shares its line with the description;
// "--network INVENTORY" has 19 and gets a line to itself.
constexpr std::size_t inlineSynopsis = descriptionColumn - 4;

// A word of the command line as an error message shows it: on one line,
// each control character as '?'.
std::string shown(std::string_view word) { return shownText(word); }

// Good for one command line: at_ only moves forward and options_ gathers what was read, so parse()
// is to be called once on each object.
class Parser {
 public:
  // Keeps a view of the words, not a copy, so they must outlive the parser.
  explicit Parser(std::span<const std::string_view> arguments) : arguments_(arguments) {}

  // Reads the words from left to right, then checks the combinations. Those checks wait until the
  // end because options may come in any order: --limit 3 may stand before the --suggest it needs.
  // The caller tells failure by a non-empty error in the result.
  Options parse() {
    bool optionsEnded = false;
    while (at_ < arguments_.size() && options_.error.empty()) {
      const std::string_view argument = arguments_[at_++];
      // A lone "-" counts as a file, as does an empty word. After "--" even a word such as
      // "--strict" is a file.
      if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
        options_.files.push_back(argument);
      } else if (argument == "--") {
        optionsEnded = true;
      } else if (isShortBundle(argument)) {
        // "-hV": each letter an option of its own, as GNU tools read them;
        // the first of --help and --version wins.
        for (const char letter : argument.substr(1)) {
          const char single[] = {'-', letter};
          // The loop ends on a failure or on the first letter that sets one of the two modes, so
          // "-Vh" shows the version and h is not acted on.
          if (!option({single, 2}) || options_.mode == Mode::help || options_.mode == Mode::version)
            break;
        }
      } else if (!option(argument)) {
        break;
      }
      // Returns before the checks below, so --help works beside options that would otherwise
      // clash, and the words after it are not read. An error in an earlier word still comes first,
      // because the loop has ended by then.
      if (options_.mode == Mode::help || options_.mode == Mode::version) return options_;
    }
    // From here on each check first asks that no error is set, so the user sees the first conflict
    // found and a later one does not overwrite it. The order also matters for the wording: special
    // cases come before the general ones.
    if (options_.error.empty() && !options_.files.empty() && options_.mode == Mode::vectors)
      fail("--vectors reads no files");
    if (options_.error.empty() && !options_.files.empty() && options_.mode == Mode::network)
      fail("--network reads its inventory and no other file");
    // Vectors and network were dealt with above, and help and version have returned, so a mode
    // other than run is one of --list or --matrix here.
    if (options_.error.empty() && !options_.files.empty() && options_.mode != Mode::run)
      fail("--list and --matrix read no files");
    // An empty traffic means the option was not given, which holds because apply() refuses an
    // empty file name. When both options are there without --network, the message names --jobs.
    if (options_.error.empty() && (!options_.traffic.empty() || jobsGiven_) &&
        options_.mode != Mode::network)
      fail(std::string(jobsGiven_ ? "--jobs" : "--traffic") + " needs --network");
    // Here "-" stands for standard input, which can be read through only once, so it cannot supply
    // both the inventory and the calls.
    if (options_.error.empty() && options_.mode == Mode::network && options_.inventory == "-" &&
        options_.traffic == "-")
      fail("--network and --traffic cannot both read standard input");
    // Placed before the separate checks of --coverage, --suggest and --line below, so that with
    // --network the message names the network.
    if (options_.error.empty() && options_.mode == Mode::network &&
        (options_.run.suggest || options_.run.coverage || !options_.lines.empty()))
      fail("--network goes without --suggest, --coverage and --line");
    // They count the lines read: where none are, they would say nothing.
    if (options_.error.empty() && (options_.run.failOn != 0 || options_.run.summary) &&
        options_.mode != Mode::run)
      fail(
          "--fail-on and --summary go with lines to read, not --network, --list, --matrix "
          "or --vectors");
    if (options_.error.empty() && seeded_ && options_.mode != Mode::vectors)
      fail("--seed needs --vectors");
    if (options_.error.empty() && options_.run.coverage && options_.mode != Mode::run)
      fail("--coverage goes with neither --list, --matrix nor --vectors");
    if (options_.error.empty() && options_.run.coverage && options_.run.suggest)
      fail("--coverage goes without --suggest");
    // By now --coverage is known to go with plain reading of lines only, so just one of the two
    // can be the cause and the message can name it.
    if (options_.error.empty() && (options_.run.coverage || options_.mode == Mode::vectors) &&
        options_.run.format == RecordFormat::csv)
      fail(std::string(options_.run.coverage ? "--coverage" : "--vectors") +
           " writes text or json");
    if (options_.error.empty() && options_.run.suggest && options_.mode != Mode::run)
      fail("--suggest goes with neither --list nor --matrix");
    // Tests the flag and not the number, since a limit of 5 typed by the user looks the same as
    // the default.
    if (options_.error.empty() && limited_ && !options_.run.suggest &&
        options_.mode != Mode::network)
      fail("--limit needs --suggest or --network");
    if (options_.error.empty() && !options_.lines.empty() && !options_.files.empty())
      fail("--line goes without files");
    if (options_.error.empty() && !options_.lines.empty() && options_.mode != Mode::run)
      fail("--line goes with neither --list nor --matrix");
    return options_;
  }

 private:
  // Handles one option word, and the words after it that it takes. Returns false only after fail()
  // has set the error, so callers need no message of their own.
  bool option(std::string_view argument) {
    // Only the first '=' divides, so "--line=a=b" has the name "--line" and the value "a=b".
    // Without one, find gives npos and substr keeps the whole word as the name.
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const OptionEntry* entry = nullptr;
    for (const OptionEntry& candidate : optionTable) {
      if (candidate.name == name || (!candidate.letter.empty() && candidate.letter == name))
        entry = &candidate;
    }
    if (entry == nullptr) {
      // Room for a long name and a letter from each row, the most the loop below can add.
      std::string_view names[2 * std::size(optionTable)];
      std::size_t count = 0;
      for (const OptionEntry& known : optionTable) {
        names[count++] = known.name;
        if (!known.letter.empty()) names[count++] = known.letter;
      }
      const std::string_view nearest = nearestWord(name, {names, count});
      return fail("unknown option '" + shown(name) + "'" +
                  (nearest.empty() ? "" : " (did you mean " + std::string(nearest) + "?)"));
    }
    // Stays empty when an optional value is left out, which apply() reads as none given. "--list="
    // and "--suggest=" therefore act like the bare options, while "--format=" fails as an unknown
    // format.
    std::string_view value;
    const bool attached = equals != std::string_view::npos;
    if (attached) value = argument.substr(equals + 1);
    if (attached && entry->takes == Takes::nothing)
      return fail("option '" + shown(name) + "' takes no value");
    switch (entry->takes) {
      case Takes::nothing: break;
      case Takes::value:
        // The next word is taken even when it starts with '-', so that "--traffic -" and "--line
        // -x" work. The price is that "--format --strict" reads "--strict" as the format and is
        // refused.
        if (!attached && !nextValue(&value))
          return fail("option '" + shown(name) + "' needs a value");
        break;
      case Takes::optionalSide:
        // The next word is the value only when it names sides: a file may follow.
        if (!attached && at_ < arguments_.size() && isSidesName(arguments_[at_]))
          value = arguments_[at_++];
        break;
      case Takes::optionalType:
        // A word without a leading '-' is taken as the type with no look at whether it is one, so
        // a file name after --list is reported as an unknown codec type.
        if (!attached && at_ < arguments_.size() && !arguments_[at_].starts_with("-"))
          value = arguments_[at_++];
        break;
      case Takes::twoTypes: {
        std::string_view distant;
        // "--matrix=LOCAL DISTANT" works too: the attached text is the first type and only the
        // second comes from the next word. The || matters, as the words must be taken in this
        // order.
        if ((!attached && !nextValue(&value)) || !nextValue(&distant))
          return fail("option '" + shown(name) + "' needs two codec types");
        // Completes --matrix here and does not go on to apply(), which has room for a single
        // value. The chain stops at the first failure, so an unknown local type is reported before
        // the distant one is looked at.
        return codecType(value, &options_.matrixLocal) &&
               codecType(distant, &options_.matrixDistant) && setMode(Mode::matrix);
      }
    }
    return apply(entry->option, value);
  }

  // Stores one option whose value has already been collected. Most options simply overwrite, so
  // the last of several wins, but --line adds to a list and --fail-on adds bits.
  bool apply(Option option, std::string_view value) {
    switch (option) {
      case Option::help: return setMode(Mode::help);
      case Option::version: return setMode(Mode::version);
      case Option::batch: options_.run.batch = true; return true;
      case Option::strict: options_.run.strict = true; return true;
      case Option::warnExtra: options_.run.warnExtra = true; return true;
      case Option::plain: options_.plain = true; return true;
      case Option::noHistory: options_.noHistory = true; return true;
      case Option::format:
        for (const FormatName& format : formatNames) {
          if (format.name == value) {
            options_.run.format = format.format;
            return true;
          }
        }
        return fail("unknown format '" + shown(value) + "': text, csv or json");
      case Option::list:
        if (value.empty()) return setMode(Mode::listTypes);
        // The type is checked before the mode is set, so a misspelt type is reported even when
        // --list would also clash with another mode.
        return codecType(value, &options_.listed) && setMode(Mode::listType);
      case Option::suggest:
        options_.run.suggest = true;
        if (value.empty()) return true;
        for (const SidesName& sides : sidesNames) {
          if (sides.name == value) {
            options_.run.suggestSides = sides.sides;
            return true;
          }
        }
        return fail("unknown sides '" + shown(value) + "': local, distant or both");
      case Option::limit: {
        std::size_t limit = 0;
        // from_chars takes no leading blank or plus sign and stops at the first character that is
        // no digit. "10x" yields 10 with end before the x, so end must be compared with the end of
        // the value as well.
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), limit);
        if (error != std::errc() || end != value.data() + value.size() || limit == 0 ||
            limit > largestLimit)
          return fail("the limit '" + shown(value) + "' is not a number from 1 to 1000000");
        options_.run.suggestLimit = limit;
        limited_ = true;
        return true;
      }
      case Option::failOn: return failOnKinds(value);
      case Option::summary: options_.run.summary = true; return true;
      case Option::line:
        // One line: a line end would make it two, each read on its own.
        if (value.find('\n') != std::string_view::npos)
          return fail("the --line value '" + shown(value) +
                      "' holds a line end: give each line its own --line");
        options_.lines.push_back(value);
        return true;
      case Option::inputFormat:
        for (const FormatName& format : formatNames) {
          if (format.name == value && format.format != RecordFormat::text) {
            options_.run.inputFormat = format.format;
            return true;
          }
        }
        return fail("unknown input format '" + shown(value) + "': csv or json");
      case Option::coverage: options_.run.coverage = true; return true;
      case Option::vectors: return setMode(Mode::vectors);
      case Option::seed: {
        // A number too large for the seed comes back as an error from from_chars, not wrapped
        // round. Zero is allowed, which is why seeded_ and not the value records that the option
        // was given.
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), options_.seed);
        if (error != std::errc() || end != value.data() + value.size())
          return fail("the seed '" + shown(value) + "' is not a number from 0 to 2^64-1");
        seeded_ = true;
        return true;
      }
      case Option::network:
        if (value.empty()) return fail("--network needs an inventory file");
        // The file is only named here, not opened. "-" passes as well, and parse() checks it later
        // against --traffic.
        options_.inventory = value;
        return setMode(Mode::network);
      case Option::traffic:
        if (value.empty()) return fail("--traffic needs a file");
        options_.traffic = value;
        return true;
      case Option::jobs: {
        // The number goes straight into options_.jobs before the range is checked, so after a
        // refused 300 the field holds 300. It means something only while error is empty.
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), options_.jobs);
        if (error != std::errc() || end != value.data() + value.size() || options_.jobs == 0 ||
            options_.jobs > 256)
          return fail("the jobs '" + shown(value) + "' are not a number from 1 to 256");
        jobsGiven_ = true;
        return true;
      }
      // option() finishes --matrix itself and does not call apply() for it; the case keeps the
      // switch complete.
      case Option::matrix: break;
    }
    return true;
  }

  // KIND[,KIND...]
  bool failOnKinds(std::string_view value) {
    while (true) {
      // Takes the text up to the next comma, or all that is left. For "mismatch,refused" the first
      // round takes 8 of 16 characters and drops 9, and the second finds "refused" filling the
      // rest and returns. An empty kind, as after a trailing comma, matches no name and is
      // refused.
      const std::string_view kind = value.substr(0, value.find(','));
      int k = 0;
      while (k < failKindCount && failKindId(k) != kind) ++k;
      if (k == failKindCount)
        return fail("unknown kind '" + shown(kind) + "': " + failKindsInWords());
      // Bits are added to those already there, so a repeated kind changes nothing and several
      // --fail-on options add up. The shift binds tighter than the |, and the result is wider than
      // eight bits, hence the cast.
      options_.run.failOn = static_cast<std::uint8_t>(options_.run.failOn | 1u << k);
      if (kind.size() == value.size()) return true;
      value.remove_prefix(kind.size() + 1);
    }
  }

  static bool isSidesName(std::string_view word) {
    for (const SidesName& sides : sidesNames) {
      if (sides.name == word) return true;
    }
    return false;
  }

  // Several letters after one '-', each a short option that takes no value.
  static bool isShortBundle(std::string_view argument) {
    // Two characters such as "-h" go to option() directly, and "--" starts a long name. What
    // remains is a bundle only if every letter is known; otherwise the whole word is looked up and
    // reported as one unknown option.
    if (argument.size() < 3 || argument[1] == '-') return false;
    for (const char letter : argument.substr(1)) {
      const bool known = std::any_of(
          std::begin(optionTable), std::end(optionTable), [letter](const OptionEntry& entry) {
            return entry.letter.size() == 2 && entry.letter[1] == letter &&
                   entry.takes == Takes::nothing;
          });
      if (!known) return false;
    }
    return true;
  }

  // Leaves both the value and the position alone when no word is left. A word it hands out is used
  // up and will not be read again as an option or a file.
  bool nextValue(std::string_view* value) {
    if (at_ >= arguments_.size()) return false;
    *value = arguments_[at_++];
    return true;
  }

  // An option's value is no console input: a word that names one codec type
  // without regard to case names it.
  bool codecType(std::string_view word, CodecType* type) {
    // On success the type is written through the pointer. On failure the nearest keyword, if there
    // is one, goes into the message as a suggestion.
    if (lookupKeywordAnyCase(word, Column::a, type)) return true;
    const std::string_view nearest = nearestKeyword(word, Column::a);
    return fail("unknown codec type '" + shown(word) + "'" +
                (nearest.empty() ? "" : " (did you mean " + std::string(nearest) + "?)"));
  }

  // Run is the mode in which no other was asked for, and it may be replaced once. Asking for the
  // same mode again is accepted, but a bare --list and --list TYPE are two modes and clash. Help
  // and version replace whatever is set.
  bool setMode(Mode mode) {
    if (options_.mode != Mode::run && options_.mode != mode && mode != Mode::help &&
        mode != Mode::version)
      return fail(mode == Mode::vectors || options_.mode == Mode::vectors ? "--vectors goes alone"
                  : mode == Mode::network || options_.mode == Mode::network
                      ? "--network goes alone"
                      : "--list and --matrix go alone");
    options_.mode = mode;
    return true;
  }

  // Returns false so that a caller can record the reason and give up in one statement. The text
  // must not be empty, because an empty error means success throughout the parser.
  bool fail(std::string why) {
    options_.error = std::move(why);
    return false;
  }

  std::span<const std::string_view> arguments_;
  // Index of the next unread word. parse() steps past a word before handling it, so option() finds
  // the following one here.
  std::size_t at_ = 0;
  // This flag and the next two record that --limit, --seed and --jobs were given, which their
  // numbers cannot show since a user may type the default.
  bool limited_ = false;
  bool seeded_ = false;
  bool jobsGiven_ = false;
  Options options_;
};

}  // namespace

// Whether to explain is the caller's choice and no option, so it is set after parsing, on failure
// too.
Options parseOptions(std::span<const std::string_view> arguments, bool explain) {
  Options options = Parser(arguments).parse();
  options.run.explain = explain;
  return options;
}

void writeUsage(Output& out, std::string_view program, bool explain) {
  constexpr std::string_view purposes[] = {
      "Decide TFO for pairs of speech codec configurations, one pair per input line.",
      "Decide TFO for pairs of speech codec configurations, one pair per input line,\n"
      "and show after each verdict how the decision came about, step by step."};
  // Replaces the first '@' of a line by the program's name and adds the line end. The descriptions
  // pass through it as well, so an '@' in one of them would be replaced too.
  const auto writeLine = [&](std::string_view line) {
    if (const std::size_t at = line.find('@'); at != std::string_view::npos) {
      out.write(line.substr(0, at));
      out.write(program);
      line.remove_prefix(at + 1);
    }
    out.write(line);
    out.write("\n");
  };
  writeLine(usageHead[0]);
  writeLine(purposes[explain ? 1 : 0]);
  for (std::size_t i = 1; i < std::size(usageHead); ++i) writeLine(usageHead[i]);
  constexpr std::string_view blanks = "                     ";
  // The blanks are both the indent of a continued line and the source of the padding below, so
  // their width must follow the column.
  static_assert(blanks.size() == descriptionColumn);
  for (const OptionEntry& entry : optionTable) {
    out.write("  ");
    out.write(entry.synopsis);
    std::string_view rest = entry.description;
    if (entry.synopsis.size() > inlineSynopsis) {
      out.write("\n");
      out.write(blanks);
    } else {
      // The two blanks already written and the synopsis count towards the column: "--strict" has 8
      // characters, so 21 - 2 - 8 = 11 blanks follow. A synopsis longer than 19 would make this
      // subtraction wrap round, which the test above rules out.
      out.write(blanks.substr(0, descriptionColumn - 2 - entry.synopsis.size()));
    }
    while (true) {
      const std::size_t end = rest.find('\n');
      // The last piece has no '\n' after it: end is npos, substr takes all the rest, and the loop
      // ends before another indent is written.
      writeLine(rest.substr(0, end));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
      out.write(blanks);
    }
  }
  for (const std::string_view line : usageTail) writeLine(line);
}

}  // namespace tfo
