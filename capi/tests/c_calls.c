/* SPDX-License-Identifier: Apache-2.0 */
/* The C interface from C99: the sizes, offsets and values the header
 * documents (its binary interface), the version, and every call's answers to
 * bad arguments (null pointers, short buffers, bad handles, values out of
 * range), as well as a line, a pair, a run and suggestions decided. */
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include "tfo/tfo_c.h"

/* Raised by CHECK and by the layout loop, and read once by main for the exit status. */
static int failures = 0;

/* A failed check is counted and the test goes on, so one run shows every failure it reaches. The
   condition is evaluated just once, which lets it hold calls that make or free handles. The
   do-while makes the macro one statement, so it can stand in an if without braces. */
#define CHECK(condition)                                                      \
  do {                                                                        \
    if (!(condition)) {                                                       \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                             \
    }                                                                         \
  } while (0)

struct layout {
  const char* what;
  /* Both are unsigned, so a negative constant can't go in the table; TFO_NONE has its own check
     after the loop. */
  size_t value, expected;
};

static void abi(void) {
  /* The rows support each other: local starts at 16 and takes 20 bytes, so distant starts at 36
     and computed at 56. The size of tfo_suggestion depends on the platform's pointers: 56 + 2 * 8
     = 72 with 8-byte pointers, 64 with 4-byte ones. */
  const struct layout layouts[] = {
      {"sizeof(tfo_side)", sizeof(tfo_side), 20},
      {"tfo_side.acs", offsetof(tfo_side, acs), 4},
      {"tfo_side.preferred", offsetof(tfo_side, preferred), 6},
      {"tfo_side.number", offsetof(tfo_side, number), 8},
      {"tfo_side.om", offsetof(tfo_side, om), 16},
      {"sizeof(tfo_result)", sizeof(tfo_result), 64},
      {"tfo_result.refusal", offsetof(tfo_result, refusal), 12},
      {"tfo_result.local", offsetof(tfo_result, local), 16},
      {"tfo_result.distant", offsetof(tfo_result, distant), 36},
      {"tfo_result.computed", offsetof(tfo_result, computed), 56},
      {"tfo_result.cscs", offsetof(tfo_result, cscs), 59},
      {"sizeof(tfo_options)", sizeof(tfo_options), 24},
      {"tfo_options.batch", offsetof(tfo_options, batch), 8},
      {"tfo_options.fail_on", offsetof(tfo_options, fail_on), 16},
      {"tfo_options.suggest_limit", offsetof(tfo_options, suggest_limit), 20},
      {"sizeof(tfo_suggestion)", sizeof(tfo_suggestion), 56 + 2 * sizeof(void*)},
      {"tfo_suggestion.line", offsetof(tfo_suggestion, line), 56},
      {"TFO_OK", TFO_OK, 0},
      {"TFO_ERR_INTERNAL", TFO_ERR_INTERNAL, 8},
      {"TFO_GSM_HR", TFO_GSM_HR, 11},
      {"TFO_LINE_ACCEPTED", TFO_LINE_ACCEPTED, 4},
      {"TFO_KIND_REFUSED", TFO_KIND_REFUSED, 4},
      {"TFO_VERDICT_COUNT", TFO_VERDICT_COUNT, 22},
      {"TFO_REFUSAL_COUNT", TFO_REFUSAL_COUNT, 25},
      {"TFO_FORMAT_JSON", TFO_FORMAT_JSON, 2},
      {"TFO_SIDES_DISTANT", TFO_SIDES_DISTANT, 2},
      {"TFO_NAMES_FORMAT", TFO_NAMES_FORMAT, 12},
      {"TFO_STDERR", TFO_STDERR, 2},
  };
  size_t i;
  char version[32];
  for (i = 0; i < sizeof layouts / sizeof layouts[0]; ++i) {
    if (layouts[i].value != layouts[i].expected) {
      fprintf(stderr, "%s is %zu, the header says %zu\n", layouts[i].what, layouts[i].value,
              layouts[i].expected);
      ++failures;
    }
  }
  CHECK(TFO_NONE == -1);
  /* The string is built from the header's macros and compared with the library's answer, so a
     header and a library of different versions fail here. */
  snprintf(version, sizeof version, "%d.%d.%d", TFO_VERSION_MAJOR, TFO_VERSION_MINOR,
           TFO_VERSION_PATCH);
  CHECK(strcmp(tfo_version(), version) == 0);
}

/* Each table's names end at its count with TFO_ERR_RANGE, none empty but the
 * refusal table's first; a few names by their documented ids. */
static void names(void) {
  /* Indexed by table number, so the order must be that of the TFO_NAMES_ constants. An entry left
     out at the end would be 0, and the check just past the end would then fail on id 0. The plain
     8 and 5 are the sizes of the two mode tables, whose last ids, 7 and 4, are among the known
     names below. */
  const int32_t counts[TFO_NAMES_COUNT] = {TFO_STATUS_COUNT,
                                           TFO_CODEC_COUNT,
                                           TFO_LINE_KIND_COUNT,
                                           TFO_KIND_COUNT,
                                           TFO_KIND_COUNT,
                                           TFO_VERDICT_COUNT,
                                           TFO_VERDICT_COUNT,
                                           TFO_VERDICT_COUNT,
                                           TFO_REFUSAL_COUNT,
                                           TFO_REFUSAL_COUNT,
                                           8,
                                           5,
                                           TFO_FORMAT_COUNT};
  /* Several entries are the last of their table, such as TFO_VERDICT_COUNT - 1, so a name put in
     or taken out further up shifts them and shows. */
  const struct {
    int32_t table, id;
    const char* name;
  } known[] = {
      {TFO_NAMES_CODEC, TFO_FR_AMR_WB, "FR_AMR-WB"},
      {TFO_NAMES_LINE_KIND, TFO_LINE_REFUSED, "refused"},
      {TFO_NAMES_KIND, TFO_KIND_NOT_POSSIBLE, "not_possible"},
      {TFO_NAMES_KIND, TFO_KIND_REFUSED, "refused"},
      {TFO_NAMES_VERDICT, 0, "wb_no_modification"},
      {TFO_NAMES_VERDICT, TFO_VERDICT_COUNT - 1, "not_possible"},
      {TFO_NAMES_VERDICT_LINE, 3, "Immediate TFO on iACS; no further optimisation"},
      {TFO_NAMES_REFUSAL, TFO_REFUSAL_NONE, ""},
      {TFO_NAMES_REFUSAL, 1, "not_supported"},
      {TFO_NAMES_REFUSAL, TFO_REFUSAL_COUNT - 1, "record_fault"},
      {TFO_NAMES_REFUSAL_MESSAGE, 18, "ERROR: l_ACS not in l_SCS"},
      {TFO_NAMES_MODE, 7, "12.2"},
      {TFO_NAMES_WB_MODE, 4, "23.85"},
      {TFO_NAMES_FORMAT, TFO_FORMAT_CSV, "csv"},
  };
  int32_t table, id;
  size_t i;
  const char* name = NULL;
  for (table = 0; table < TFO_NAMES_COUNT; ++table) {
    for (id = 0; id < counts[table]; ++id) {
      CHECK(tfo_name(table, id, &name) == TFO_OK && name != NULL);
      if (!(table == TFO_NAMES_REFUSAL || table == TFO_NAMES_REFUSAL_MESSAGE) || id != 0) {
        CHECK(name != NULL && name[0] != '\0');
      }
    }
    /* The ids just outside either end, -1 and the count, must both be refused. */
    CHECK(tfo_name(table, counts[table], &name) == TFO_ERR_RANGE);
    CHECK(tfo_name(table, -1, &name) == TFO_ERR_RANGE);
  }
  CHECK(tfo_name(TFO_NAMES_COUNT, 0, &name) == TFO_ERR_RANGE);
  CHECK(tfo_name(TFO_NAMES_KIND, 0, NULL) == TFO_ERR_NULL);
  for (i = 0; i < sizeof known / sizeof known[0]; ++i) {
    /* Cleared each time, so that a name left by the round before can't pass for this one's. */
    name = NULL;
    CHECK(tfo_name(known[i].table, known[i].id, &name) == TFO_OK && name != NULL &&
          strcmp(name, known[i].name) == 0);
  }
  /* Codec names match by exact case: the same letters in lower case are out of range. */
  CHECK(tfo_codec_named("UMTS_AMR_2", &id) == TFO_OK && id == TFO_UMTS_AMR_2);
  CHECK(tfo_codec_named("umts_amr_2", &id) == TFO_ERR_RANGE);
  CHECK(tfo_codec_named(NULL, &id) == TFO_ERR_NULL);
  CHECK(tfo_codec_named("GSM_FR", NULL) == TFO_ERR_NULL);
}

/* Compares the three ids together and prints what came instead, since CHECK alone would show only
   the text of the call. The casts are there because %d takes an int, which int32_t need not be. */
static int same(const char* line, const tfo_result* r, int32_t line_kind, int32_t kind,
                int32_t refusal) {
  if (r->line_kind == line_kind && r->kind == kind && r->refusal == refusal) return 1;
  fprintf(stderr, "%s: line kind %d, kind %d, refusal %d\n", line, (int)r->line_kind, (int)r->kind,
          (int)r->refusal);
  return 0;
}

static void lines(void) {
  tfo_result r;
  char note[64];
  size_t needed = 0;
  const char* line = "FR_AMR 12 HR_AMR 10";
  CHECK(tfo_decide_line(line, strlen(line), &r) == TFO_OK);
  CHECK(same(line, &r, TFO_LINE_ACCEPTED, TFO_KIND_IMMEDIATE, TFO_REFUSAL_NONE));
  /* As the records give it: FR_AMR 12 is -x--xx-x, its iACS ----xx-x. */
  CHECK(r.local.type == TFO_FR_AMR && r.local.preferred == 1 && r.local.number == 12);
  /* The leftmost mark is the highest bit: -x--xx-x is 0100 1101, or 0x4D, and ----xx-x is 0000
     1101, or 0x0D. */
  CHECK(r.local.acs == 0x4D && r.local.macs == 4 && r.local.om == 0);
  CHECK(r.distant.type == TFO_HR_AMR && r.computed == 1 && r.iacs == 0x0D);
  /* A pair can be accepted and decided with nothing computed, so computed has to be looked at
     apart from line_kind. */
  line = "GSM_EFR 1 GSM_EFR 2";
  CHECK(tfo_decide_line(line, strlen(line), &r) == TFO_OK && r.computed == 0 &&
        r.line_kind == TFO_LINE_ACCEPTED);
  /* 16 is the first number past the range 0-15. Reading such a line is still TFO_OK; the refusal
     is in the result, which then has no verdict. */
  line = "FR_AMR 16 FR_AMR 1";
  CHECK(tfo_decide_line(line, strlen(line), &r) == TFO_OK);
  CHECK(same(line, &r, TFO_LINE_REFUSED, TFO_KIND_REFUSED, 6) && r.verdict == TFO_NONE);
  CHECK(tfo_refusal_note(line, strlen(line), note, sizeof note, &needed) == TFO_OK);
  /* The note has 29 characters, so with its NUL it needs 30 bytes, the figure the short-buffer
     checks below expect. */
  CHECK(strcmp(note, "FR_AMR takes the numbers 0-15") == 0 && needed == strlen(note) + 1);
  /* A short buffer: as much as fits, and the size needed. */
  CHECK(tfo_refusal_note(line, strlen(line), note, 7, &needed) == TFO_ERR_SHORT_BUFFER);
  /* Seven bytes hold six characters and the NUL, while needed still gives the full 30. */
  CHECK(strcmp(note, "FR_AMR") == 0 && needed == 30);
  /* A null buffer of capacity 0 is the way to ask for the size alone; null with a capacity above 0
     is an error, as the last check here shows. */
  CHECK(tfo_refusal_note(line, strlen(line), NULL, 0, &needed) == TFO_ERR_SHORT_BUFFER &&
        needed == 30);
  /* A line that isn't refused has an empty note, and the caller may pass null for the size. */
  CHECK(tfo_refusal_note("h", 1, note, sizeof note, NULL) == TFO_OK && note[0] == '\0');
  CHECK(tfo_decide_line("h", 1, &r) == TFO_OK && same("h", &r, TFO_LINE_HELP, TFO_NONE, 0));
  /* The line need not end in NUL, and a NUL ends what it says. */
  CHECK(tfo_decide_line("FR_AMR 12 HR_AMR 10XYZ", 19, &r) == TFO_OK && r.kind == 0);
  /* The pair takes 19 bytes, and the NUL and "junk" bring it to 24: the size covers them all, yet
     the text after the NUL changes nothing. */
  CHECK(tfo_decide_line("FR_AMR 12 HR_AMR 10\0junk", 24, &r) == TFO_OK && r.kind == 0);
  /* Null with size 0 is an empty line and gets a result; null with any bytes promised does not. */
  CHECK(tfo_decide_line(NULL, 0, &r) == TFO_OK);
  CHECK(tfo_decide_line(NULL, 3, &r) == TFO_ERR_NULL);
  CHECK(tfo_decide_line("e", 1, NULL) == TFO_ERR_NULL);
  CHECK(tfo_refusal_note(NULL, 2, note, sizeof note, NULL) == TFO_ERR_NULL);
  CHECK(tfo_refusal_note("e", 1, NULL, 4, NULL) == TFO_ERR_NULL);
}

static void pairs(void) {
  /* The initialisers go by position, so they rest on the field order that abi() checks in part:
     0x95 is acs, the -1 is number and the closing 1 is om. */
  tfo_side local = {TFO_UMTS_AMR_2, 0x95, 0xFF, 0, 0, -1, 4, 1};
  tfo_side distant = {TFO_UMTS_AMR_2, 0x95, 0xFF, 0, 0, -1, 4, 1};
  tfo_result r;
  char fault[16];
  /* A pair that is decided leaves the fault text empty, not untouched. */
  CHECK(tfo_decide_pair(&local, &distant, &r, fault, sizeof fault) == TFO_OK && fault[0] == 0);
  CHECK(r.line_kind == TFO_LINE_ACCEPTED && r.kind == TFO_KIND_IMMEDIATE && r.computed == 1);
  CHECK(r.local.preferred == 0 && r.local.number == -1 && r.local.acs == 0x95);
  local.om = 2;
  CHECK(tfo_decide_pair(&local, &distant, &r, fault, sizeof fault) == TFO_ERR_INVALID_PAIR);
  /* The 15 characters kept and the NUL fill the 16 bytes of fault. */
  CHECK(strcmp(fault, "local OM is not") == 0); /* cut to the buffer */
  /* The OM is put right first, so that the type is the only fault left. 12 is one past TFO_GSM_HR,
     and the null buffer of capacity 0 shows that the fault text is optional. */
  local.om = 1;
  local.type = 12;
  CHECK(tfo_decide_pair(&local, &distant, &r, NULL, 0) == TFO_ERR_INVALID_PAIR);
  CHECK(tfo_decide_pair(NULL, &distant, &r, NULL, 0) == TFO_ERR_NULL);
  CHECK(tfo_decide_pair(&local, NULL, &r, NULL, 0) == TFO_ERR_NULL);
  CHECK(tfo_decide_pair(&local, &distant, NULL, NULL, 0) == TFO_ERR_NULL);
  /* The local type is still wrong here, so the answer also shows that null pointers are reported
     ahead of an invalid pair. */
  CHECK(tfo_decide_pair(&local, &distant, &r, NULL, 5) == TFO_ERR_NULL);
}

static void runs(void) {
  /* One line that is decided and one that is refused, so that both streams get text and the status
     is not 0. */
  const char* script = "FR_AMR 12 HR_AMR 10\nFR_AMR 16 FR_AMR 1\n";
  const char* text = NULL;
  size_t size = 0;
  int32_t status = -1;
  tfo_run* run = NULL;
  tfo_options options;
  /* Zeroing the struct leaves every option off or at its default, and the tests below then set one
     thing at a time. */
  memset(&options, 0, sizeof options);
  options.format = TFO_FORMAT_JSON;
  options.strict = 1;
  CHECK(tfo_run_script(script, strlen(script), &options, &run) == TFO_OK && run != NULL);
  /* Equal to strlen only if the size leaves out the closing NUL and the text has none inside. */
  CHECK(tfo_run_output(run, TFO_STDOUT, &text, &size) == TFO_OK && size == strlen(text));
  /* The 29 characters run up to the comma after the 1, so a line number such as 10 would not
     match. */
  CHECK(strncmp(text, "{\"source\":\"<stdin>\",\"line\":1,", 29) == 0);
  CHECK(tfo_run_output(run, TFO_STDERR, &text, NULL) == TFO_OK &&
        strstr(text, "<stdin>:2: ERROR in local Codec Type") == text);
  CHECK(tfo_run_status(run, &status) == TFO_OK && status == 65);
  CHECK(tfo_run_output(run, 0, &text, &size) == TFO_ERR_RANGE);
  CHECK(tfo_run_output(run, TFO_STDOUT, NULL, &size) == TFO_ERR_NULL);
  CHECK(tfo_run_status(run, NULL) == TFO_ERR_NULL);
  /* The pointer is kept as it is after the free, because the next checks need the stale value. */
  CHECK(tfo_run_free(run) == TFO_OK);
  /* Freed, null, or a handle of another kind: no live run. */
  CHECK(tfo_run_free(run) == TFO_ERR_BAD_HANDLE);
  CHECK(tfo_run_status(run, &status) == TFO_ERR_BAD_HANDLE);
  CHECK(tfo_run_output(NULL, TFO_STDOUT, &text, &size) == TFO_ERR_BAD_HANDLE);
  CHECK(tfo_run_free(NULL) == TFO_ERR_BAD_HANDLE);
  /* The address of a struct that was never handed out as a handle. */
  CHECK(tfo_run_status((tfo_run*)&options, &status) == TFO_ERR_BAD_HANDLE);
  /* The defaults: the console with its banner and prompts. */
  CHECK(tfo_run_script("e\n", 2, NULL, &run) == TFO_OK);
  CHECK(tfo_run_output(run, TFO_STDOUT, &text, &size) == TFO_OK && size > 0);
  CHECK(tfo_run_free(run) == TFO_OK);
  /* The lowest bit that stands for no kind. Each bad value from here on is put back before the
     next is tried, so that every refusal has a single cause. */
  options.fail_on = 1u << TFO_KIND_COUNT;
  CHECK(tfo_run_script(script, strlen(script), &options, &run) == TFO_ERR_RANGE);
  options.fail_on = 0;
  /* One past TFO_FORMAT_JSON, which is 2. */
  options.format = 3;
  CHECK(tfo_run_script(script, strlen(script), &options, &run) == TFO_ERR_RANGE);
  options.format = TFO_FORMAT_TEXT;
  options.coverage = options.suggest = 1; /* coverage would win, the suggestions unsaid */
  CHECK(tfo_run_script(script, strlen(script), &options, &run) == TFO_ERR_RANGE);
  options.coverage = options.suggest = 0;
  /* One above the largest limit; networks() and suggestions() show that 1000000 itself is taken. */
  options.suggest_limit = 1000001;
  CHECK(tfo_run_script(script, strlen(script), &options, &run) == TFO_ERR_RANGE);
  options.suggest_limit = 0;
  CHECK(tfo_run_script(NULL, 1, NULL, &run) == TFO_ERR_NULL);
  CHECK(tfo_run_script(script, 1, NULL, NULL) == TFO_ERR_NULL);
}

static void networks(void) {
  /* The third line is faulty on purpose: it gives the status 65 and the message for net.txt:3,
     while the first two still have to be reported. */
  const char* inventory = "msc-a FR_AMR 12 calls=10\nmsc-b HR_AMR 10\nbad line\n";
  const char* text = NULL;
  int32_t status = 0;
  tfo_run* run = NULL;
  /* Traffic may be left out altogether, with a null pointer, size 0 and no name. */
  CHECK(tfo_run_network(inventory, strlen(inventory), "net.txt", NULL, 0, NULL, TFO_FORMAT_TEXT, 0,
                        &run) == TFO_OK);
  CHECK(tfo_run_status(run, &status) == TFO_OK && status == 65);
  CHECK(tfo_run_output(run, TFO_STDERR, &text, NULL) == TFO_OK &&
        strstr(text, "net.txt:3: ") == text);
  CHECK(tfo_run_output(run, TFO_STDOUT, &text, NULL) == TFO_OK && strstr(text, "msc-a") != NULL);
  CHECK(tfo_run_free(run) == TFO_OK);
  CHECK(tfo_run_network(inventory, 3, NULL, NULL, 0, NULL, 7, 0, &run) == TFO_ERR_RANGE);
  /* A limit as tfo --limit takes it, 0 for 5. */
  CHECK(tfo_run_network(inventory, 3, NULL, NULL, 0, NULL, 0, 1000001, &run) == TFO_ERR_RANGE);
  /* As a signed number this would be -1 and slip under the limit, so it guards the unsigned
     comparison. */
  CHECK(tfo_run_network(inventory, 3, NULL, NULL, 0, NULL, 0, UINT32_MAX, &run) == TFO_ERR_RANGE);
  /* The limit itself passes. Only the first three bytes, "msc", are read as the inventory, and
     even so the call gives a run that has to be freed. */
  CHECK(tfo_run_network(inventory, 3, NULL, NULL, 0, NULL, 0, 1000000, &run) == TFO_OK);
  CHECK(tfo_run_free(run) == TFO_OK);
  CHECK(tfo_run_network(NULL, 3, NULL, NULL, 0, NULL, 0, 0, &run) == TFO_ERR_NULL);
  /* The inventory is good here, so the null traffic with a size of 2 must be what is refused. */
  CHECK(tfo_run_network(inventory, 3, NULL, NULL, 2, NULL, 0, 0, &run) == TFO_ERR_NULL);
}

static void suggestions(void) {
  const char* line = "FR_AMR 1 FR_AMR-WB x------- xxxxxxxx 1 n";
  const char* note = NULL;
  tfo_suggestions* found = NULL;
  tfo_suggestion s;
  tfo_run* run = NULL;
  size_t count = 0;
  line = "UMTS_AMR_2 1 UMTS_AMR_2 x------- x------x 1 n";
  /* The limit of 2 is what bounds the count checked next. */
  CHECK(tfo_suggest(line, strlen(line), TFO_SIDES_BOTH, 2, &found) == TFO_OK);
  CHECK(tfo_suggestions_count(found, &count) == TFO_OK && count >= 1 && count <= 2);
  CHECK(tfo_suggestion_at(found, 0, &s) == TFO_OK && s.kind < TFO_KIND_REFUSED);
  CHECK(s.line != NULL && s.changed != NULL && s.changes >= 1 && s.sides_changed >= 1);
  /* Indexes start at 0, so the count itself is the first one out of range. */
  CHECK(tfo_suggestion_at(found, count, &s) == TFO_ERR_RANGE);
  CHECK(tfo_suggestion_at(found, 0, NULL) == TFO_ERR_NULL);
  /* The note is empty when there are suggestions; the search further down that finds none has
     words in it. */
  CHECK(tfo_suggestions_note(found, &note) == TFO_OK && note[0] == '\0');
  /* A run is no suggestions, and suggestions are no run. */
  CHECK(tfo_run_free((tfo_run*)found) == TFO_ERR_BAD_HANDLE);
  CHECK(tfo_run_script("", 0, NULL, &run) == TFO_OK);
  /* A free of the wrong kind must leave the handle alive, since both are freed properly right
     after. */
  CHECK(tfo_suggestions_free((tfo_suggestions*)run) == TFO_ERR_BAD_HANDLE);
  CHECK(tfo_run_free(run) == TFO_OK);
  CHECK(tfo_suggestions_free(found) == TFO_OK);
  CHECK(tfo_suggestions_count(found, &count) == TFO_ERR_BAD_HANDLE);
  CHECK(tfo_suggestions_free(found) == TFO_ERR_BAD_HANDLE);
  line = "FR_AMR 12 HR_AMR 10";
  /* Finding nothing still gives a handle, which must be freed like any other. */
  CHECK(tfo_suggest(line, strlen(line), TFO_SIDES_LOCAL, 0, &found) == TFO_OK);
  CHECK(tfo_suggestions_count(found, &count) == TFO_OK && count == 0);
  CHECK(tfo_suggestions_note(found, &note) == TFO_OK && note[0] != '\0');
  CHECK(tfo_suggestions_free(found) == TFO_OK);
  CHECK(tfo_suggest("h", 1, TFO_SIDES_BOTH, 0, &found) == TFO_ERR_NOT_A_PAIR);
  /* One past TFO_SIDES_DISTANT, which is 2. */
  CHECK(tfo_suggest(line, strlen(line), 3, 0, &found) == TFO_ERR_RANGE);
  CHECK(tfo_suggest(line, strlen(line), TFO_SIDES_BOTH, 1000001, &found) == TFO_ERR_RANGE);
  CHECK(tfo_suggest(line, strlen(line), TFO_SIDES_BOTH, 1000000, &found) == TFO_OK);
  CHECK(tfo_suggestions_free(found) == TFO_OK);
  /* The line is a good pair, so only the missing place for the handle can be the cause. */
  CHECK(tfo_suggest(line, strlen(line), TFO_SIDES_BOTH, 0, NULL) == TFO_ERR_NULL);
  CHECK(tfo_suggestions_count(NULL, &count) == TFO_ERR_BAD_HANDLE);
}

int main(void) {
  abi();
  names();
  lines();
  pairs();
  runs();
  networks();
  suggestions();
  if (failures != 0) fprintf(stderr, "%d checks failed\n", failures);
  /* Gives 1 and not the number of failures, because many systems keep only the low 8 bits of an
     exit status and 256 failures would look like success. */
  return failures != 0;
}
