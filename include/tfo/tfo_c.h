/* SPDX-License-Identifier: Apache-2.0 */
/* The TFO decision for C and for any language with a foreign-function
 * interface, in the shared library libtfo-c (pkg-config tfo-c, CMake
 * tfo::tfo-c). C99 and C++; every name starts with tfo_ or TFO_.
 *
 * Errors: every call that can fail returns a tfo_status, TFO_OK or an error;
 * on an error nothing is written but what the call says (a needed size). No
 * call throws, prints or ends the process; a call that runs out of memory
 * says TFO_ERR_NO_MEMORY.
 *
 * Ownership: the library keeps no pointer it is given beyond the call.
 * Strings it hands out are either constants of the library (valid as long as
 * it is loaded) or belong to a handle (valid until that handle is freed).
 * Handles (tfo_run, tfo_suggestions) are made by one call and freed by their
 * own free call; a null pointer, a pointer that is no live handle of that
 * kind (one freed already among them) gives TFO_ERR_BAD_HANDLE.
 *
 * Threads: any call may run on many threads at once, and a handle may be read
 * from many threads at once; a handle must not be freed while another thread
 * uses it.
 *
 * ABI: the structs below and the values of the constants are the binary
 * interface of libtfo-c.so.N (N the major version); a new major version is
 * the only one that changes them. Sizes on every platform with 32-bit int:
 * tfo_side 20 bytes, tfo_result 64, tfo_options 24; tfo_suggestion 72 on
 * 64-bit platforms, 64 on 32-bit ones (it holds two pointers). */
#ifndef TFO_TFO_C_H
#define TFO_TFO_C_H

#include <stddef.h>
#include <stdint.h>

/* The version this header belongs to; tfo_version() says the library's. */
#define TFO_VERSION_MAJOR 3
#define TFO_VERSION_MINOR 0
#define TFO_VERSION_PATCH 0
/* 10000 * major + 100 * minor + patch, for comparisons in #if. */
#define TFO_VERSION_NUMBER (TFO_VERSION_MAJOR * 10000 + TFO_VERSION_MINOR * 100 + TFO_VERSION_PATCH)

#if defined(_WIN32)
#define TFO_C_API
#elif defined(__GNUC__)
#define TFO_C_API __attribute__((visibility("default")))
#else
#define TFO_C_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Status ------------------------------------------------------------- */

typedef int32_t tfo_status;
#define TFO_OK 0
#define TFO_ERR_NULL 1         /* a pointer the call needs is null */
#define TFO_ERR_SHORT_BUFFER 2 /* the caller's buffer is too small; the size needed is said */
#define TFO_ERR_BAD_HANDLE 3   /* no live handle of the kind the call takes */
#define TFO_ERR_RANGE 4        /* a number outside the values the call takes */
#define TFO_ERR_INVALID_PAIR 5 /* pair fields that no input line can give */
#define TFO_ERR_NOT_A_PAIR 6   /* a line that gives no pair (refused, a comment, a command) */
#define TFO_ERR_NO_MEMORY 7    /* memory ran out */
#define TFO_ERR_INTERNAL 8     /* a fault of the library */
#define TFO_STATUS_COUNT 9

/* ---- Names of the ids ---------------------------------------------------- */

/* Codec types (tfo_side.type), in the order of the help text. */
#define TFO_HR_AMR 0
#define TFO_FR_AMR 1
#define TFO_UMTS_AMR 2
#define TFO_UMTS_AMR_2 3
#define TFO_OHR_AMR 4
#define TFO_FR_AMR_WB 5
#define TFO_OHR_AMR_WB 6
#define TFO_OFR_AMR_WB 7
#define TFO_UMTS_AMR_WB 8
#define TFO_GSM_EFR 9
#define TFO_GSM_FR 10
#define TFO_GSM_HR 11
#define TFO_CODEC_COUNT 12

/* What a line is (tfo_result.line_kind). */
#define TFO_LINE_COMMENT 0
#define TFO_LINE_EXIT 1
#define TFO_LINE_HELP 2
#define TFO_LINE_REFUSED 3
#define TFO_LINE_ACCEPTED 4
#define TFO_LINE_KIND_COUNT 5

/* What a verdict means for the call, and refused for a refused line, as the
 * records' kind field names them (tfo_result.kind); TFO_NONE (-1) for a
 * comment or command. */
#define TFO_NONE (-1)
#define TFO_KIND_IMMEDIATE 0
#define TFO_KIND_MODIFICATION 1
#define TFO_KIND_MISMATCH 2
#define TFO_KIND_NOT_POSSIBLE 3
#define TFO_KIND_REFUSED 4
#define TFO_KIND_COUNT 5

/* The verdicts (tfo_result.verdict), 0 to TFO_VERDICT_COUNT - 1; their ids
 * ("amr_same_acs") are in the TFO_NAMES_VERDICT table. */
#define TFO_VERDICT_COUNT 22

/* Why a line is refused (tfo_result.refusal), 0 (TFO_REFUSAL_NONE) for a line
 * that is not, then 1 to TFO_REFUSAL_COUNT - 1 as the TFO_NAMES_REFUSAL
 * table names them ("not_supported" is 1, "record_fault" the last). */
#define TFO_REFUSAL_NONE 0
#define TFO_REFUSAL_COUNT 25

/* The formats of a run's output and input (tfo_options). */
#define TFO_FORMAT_TEXT 0
#define TFO_FORMAT_CSV 1
#define TFO_FORMAT_JSON 2
#define TFO_FORMAT_COUNT 3

/* The sides a suggestion may change. */
#define TFO_SIDES_BOTH 0
#define TFO_SIDES_LOCAL 1
#define TFO_SIDES_DISTANT 2

/* The tables of names that tfo_name reads, each by its ids from 0. */
#define TFO_NAMES_STATUS 0    /* "ok", "null pointer", ...: a status in words */
#define TFO_NAMES_CODEC 1     /* "HR_AMR" ... "GSM_HR", as the table prints them */
#define TFO_NAMES_LINE_KIND 2 /* "comment", "exit", "help", "refused", "accepted" */
#define TFO_NAMES_KIND 3 /* "immediate", "modification", "mismatch", "not_possible", "refused" */
#define TFO_NAMES_KIND_WORDS 4      /* "Immediate TFO", ... as a legend shows them; "Refused" */
#define TFO_NAMES_VERDICT 5         /* "wb_no_modification" ... "not_possible" */
#define TFO_NAMES_VERDICT_LINE 6    /* the verdict on one line, as the records' verdict_line */
#define TFO_NAMES_VERDICT_TEXT 7    /* the verdict as the console prints it after "==> " */
#define TFO_NAMES_REFUSAL 8         /* "" for none, then "not_supported" ... "record_fault" */
#define TFO_NAMES_REFUSAL_MESSAGE 9 /* the console's message, without bells or line end */
#define TFO_NAMES_MODE 10           /* AMR modes by bit: "4.75" (bit 0) ... "12.2" (bit 7) */
#define TFO_NAMES_WB_MODE 11        /* AMR-WB modes by bit: "6.60" ... "23.85" (bit 4) */
#define TFO_NAMES_FORMAT 12         /* "text", "csv", "json" */
#define TFO_NAMES_COUNT 13

/* The version of the library that runs, such as "3.0.0"; a constant of the
 * library. It equals the macros above when the library is the one this
 * header came with. */
TFO_C_API const char* tfo_version(void);

/* The name of the id in the table: *name is set to a constant of the
 * library. TFO_ERR_RANGE for a table or an id outside them, so that a loop
 * from 0 ends at the first error. */
TFO_C_API tfo_status tfo_name(int32_t table, int32_t id, const char** name);

/* The codec type of a keyword as lines give it ("FR_AMR-WB", "FR_AMR_WB"),
 * whole and with case; TFO_ERR_RANGE for any other word. */
TFO_C_API tfo_status tfo_codec_named(const char* keyword, int32_t* type);

/* ---- One line, one pair --------------------------------------------------- */

/* One side of a pair. Mode sets hold a bit a mode, bit 0 the lowest (AMR
 * 4.75, AMR-WB 6.60); GSM sides hold none. */
typedef struct tfo_side {
  int32_t type;      /* TFO_HR_AMR ... TFO_GSM_HR */
  uint8_t acs;       /* the active codec set */
  uint8_t scs;       /* the supported codec set */
  uint8_t preferred; /* 1 when the line gives the side by a preferred number */
  uint8_t reserved;  /* 0 */
  int32_t number;    /* that number, when preferred; else -1 */
  int32_t macs;      /* the largest number of modes the ACS may hold, 1 to 8 */
  int32_t om;        /* 1 when the side may be modified, else 0 */
} tfo_side;

/* What a line or a pair comes to. */
typedef struct tfo_result {
  int32_t line_kind; /* TFO_LINE_...; TFO_LINE_ACCEPTED for a decided pair */
  int32_t kind;      /* TFO_KIND_..., TFO_KIND_REFUSED for a refused line; else TFO_NONE */
  int32_t verdict;   /* for an accepted line; else TFO_NONE */
  int32_t refusal;   /* for a refused line; else TFO_REFUSAL_NONE */
  tfo_side local;    /* for an accepted line; else zero */
  tfo_side distant;
  uint8_t computed; /* 1 when the sets below are given (not for GSM and mixed pairs) */
  uint8_t iacs;     /* the immediate ACS */
  uint8_t oacs;     /* the optimised ACS */
  uint8_t cscs;     /* the common SCS */
  int32_t reserved; /* 0 */
} tfo_result;

/* Reads the line as the console reads a line after its prompt and decides
 * the pair it gives. Any bytes are allowed (a NUL among them ends what the
 * line says, as in the console; only the first 254 bytes are read); the line
 * need not end in NUL. A refused line is no error: it is TFO_OK with the
 * refusal in the result. */
TFO_C_API tfo_status tfo_decide_line(const char* line, size_t size, tfo_result* result);

/* The note the console writes under a refused line's message, without its
 * "note: " ("FR_AMR takes the numbers 0-15"), as a NUL-terminated text in the
 * caller's buffer of the given capacity; "" for a line that is not refused
 * or a refusal without one. *needed (when not null) is set to the length the
 * note needs, its NUL included; TFO_ERR_SHORT_BUFFER when that exceeds the
 * capacity (the buffer then holds as much as fits, NUL-terminated, when its
 * capacity is not 0). */
TFO_C_API tfo_status tfo_refusal_note(const char* line, size_t size, char* buffer, size_t capacity,
                                      size_t* needed);

/* Decides a pair from its fields (preferred and number are not read), as
 * the console decides the line that gives it. TFO_ERR_INVALID_PAIR for
 * fields no line can give (a type outside the twelve, an ACS outside its
 * SCS, ...); the fault buffer (of the given capacity; null with 0 for none)
 * then says which, NUL-terminated and cut to fit ("local OM is not 0 or
 * 1"), else holds "". */
TFO_C_API tfo_status tfo_decide_pair(const tfo_side* local, const tfo_side* distant,
                                     tfo_result* result, char* fault, size_t fault_capacity);

/* ---- A console run in memory ---------------------------------------------- */

/* The console's options; all zero is the console as it has always been. */
typedef struct tfo_options {
  int32_t format;         /* TFO_FORMAT_...: text, or CSV or JSON records (which imply batch) */
  int32_t input_format;   /* TFO_FORMAT_...: lines, or records of tfo's fields */
  uint8_t batch;          /* no banner, help or prompts; FILE:LINE: messages */
  uint8_t explain;        /* each verdict followed by how it came about (tfo-explain) */
  uint8_t warn_extra;     /* batch mode's warnings for words after a line's format */
  uint8_t strict;         /* a refused line makes the status 65 */
  uint8_t summary;        /* a line of counts on standard error at the end */
  uint8_t coverage;       /* the items of the decision reached, at the end (implies batch) */
  uint8_t suggest;        /* the changes that give a pair a better verdict (implies batch) */
  uint8_t suggest_sides;  /* TFO_SIDES_... */
  uint8_t fail_on;        /* status 1 when a line of these kinds is seen: bit k for kind k */
  uint8_t reserved[3];    /* 0 */
  uint32_t suggest_limit; /* suggestions a pair, at most 1000000; 0 for 5 */
} tfo_options;

/* What a run wrote and how it ended. */
typedef struct tfo_run tfo_run;

#define TFO_STDOUT 1
#define TFO_STDERR 2

/* Runs the console on the script (size bytes, no NUL needed) as the tfo
 * program runs on its standard input with the options (null for the
 * defaults), and makes a handle that holds its two streams and exit status.
 * Records of a script are a run with the format TFO_FORMAT_JSON or
 * TFO_FORMAT_CSV. TFO_ERR_RANGE for an option outside its values (a
 * suggest_limit above 1000000, which tfo --limit refuses, included), and for
 * coverage with suggest, which go apart (as tfo refuses --coverage with
 * --suggest). */
TFO_C_API tfo_status tfo_run_script(const char* script, size_t size, const tfo_options* options,
                                    tfo_run** run);

/* A network's report as tfo --network prints it in the format: the
 * inventory (and the traffic, when traffic_size is not 0) read, every pair
 * decided, the best changes at most limit (0 for 5; TFO_ERR_RANGE above
 * 1000000, as tfo --limit refuses it); the report on TFO_STDOUT, the bad
 * lines' messages on TFO_STDERR, the status 65 when there were any, else 0. The names are those the
 * messages give the files (null for "inventory" and "traffic"). */
TFO_C_API tfo_status tfo_run_network(const char* inventory, size_t inventory_size,
                                     const char* inventory_name, const char* traffic,
                                     size_t traffic_size, const char* traffic_name, int32_t format,
                                     uint32_t limit, tfo_run** run);

/* One stream of the run (TFO_STDOUT or TFO_STDERR): *text points to its
 * bytes, NUL-terminated, owned by the handle; *size (when not null) is set
 * to their number, the NUL not counted. */
TFO_C_API tfo_status tfo_run_output(const tfo_run* run, int32_t stream, const char** text,
                                    size_t* size);

/* The exit status the tfo program would have ended with. */
TFO_C_API tfo_status tfo_run_status(const tfo_run* run, int32_t* status);

/* Frees the handle and what it owns. */
TFO_C_API tfo_status tfo_run_free(tfo_run* run);

/* ---- Suggestions ------------------------------------------------------------ */

/* One changed pair that gets a better verdict than the pair as given. */
typedef struct tfo_suggestion {
  tfo_side local; /* the changed pair */
  tfo_side distant;
  int32_t verdict;       /* the verdict it gets */
  int32_t kind;          /* TFO_KIND_... of that verdict */
  int32_t changes;       /* modes added or removed, OM flips, preferred numbers changed */
  int32_t sides_changed; /* 1 or 2 */
  const char* line;      /* the console line that gives it, owned by the handle */
  const char* changed;   /* what changed in words ("distant ACS: remove 12.2") */
} tfo_suggestion;

/* The suggestions for a pair, best first. */
typedef struct tfo_suggestions tfo_suggestions;

/* Searches the changes an operator can make to the pair the line gives (the
 * sides asked, TFO_SIDES_...) for those with a better verdict, at most limit
 * of them (0 for 5; TFO_ERR_RANGE above 1000000, as tfo --limit refuses it),
 * as tfo --suggest does. TFO_ERR_NOT_A_PAIR for a line that gives no pair. */
TFO_C_API tfo_status tfo_suggest(const char* line, size_t size, int32_t sides, uint32_t limit,
                                 tfo_suggestions** suggestions);

/* How many suggestions there are. */
TFO_C_API tfo_status tfo_suggestions_count(const tfo_suggestions* suggestions, size_t* count);

/* The suggestion at index (from 0); its texts are owned by the handle. */
TFO_C_API tfo_status tfo_suggestion_at(const tfo_suggestions* suggestions, size_t index,
                                       tfo_suggestion* suggestion);

/* Why there is nothing to suggest, in words, as tfo --suggest says it; "" when
 * there are suggestions. Owned by the handle. */
TFO_C_API tfo_status tfo_suggestions_note(const tfo_suggestions* suggestions, const char** note);

TFO_C_API tfo_status tfo_suggestions_free(tfo_suggestions* suggestions);

#ifdef __cplusplus
}
#endif

#endif /* TFO_TFO_C_H */
