/* SPDX-License-Identifier: Apache-2.0 */
/* decide_lines [FILE]: each line of the file (or of standard input) read and
 * decided by libtfo-c, one line of output for each pair or refused line:
 *   LINE<TAB>VERDICT_ID<TAB>the verdict on one line
 *   LINE<TAB>REFUSAL_ID<TAB>the console's message
 * Comments and commands print nothing; a blank line is refused, as the
 * console refuses it (the records leave it out).
 * Build: cc -std=c99 decide_lines.c $(pkg-config --cflags --libs tfo-c) */
#include <stdio.h>
#include <string.h>
#include <tfo/tfo_c.h>

/* Longer lines are read whole, and decided by their first bytes, as the
 * library reads a line. */
#define KEPT 1024

/* Reads the next line into the buffer, without its line end; 0 at the end. */
static int next_line(FILE* in, char* line, size_t* size) {
  size_t kept = 0;
  int c, any = 0;
  while ((c = getc(in)) != EOF) {
    any = 1;
    if (c == '\n') break;
    if (kept < KEPT) line[kept++] = (char)c;
  }
  *size = kept;
  return any;
}

static int print_result(unsigned long number, const char* line, size_t size) {
  tfo_result result;
  const char* id = NULL;
  const char* words = NULL;
  tfo_status status = tfo_decide_line(line, size, &result);
  if (status == TFO_OK && result.line_kind == TFO_LINE_ACCEPTED) {
    status = tfo_name(TFO_NAMES_VERDICT, result.verdict, &id);
    if (status == TFO_OK) status = tfo_name(TFO_NAMES_VERDICT_LINE, result.verdict, &words);
  } else if (status == TFO_OK && result.line_kind == TFO_LINE_REFUSED) {
    status = tfo_name(TFO_NAMES_REFUSAL, result.refusal, &id);
    if (status == TFO_OK) status = tfo_name(TFO_NAMES_REFUSAL_MESSAGE, result.refusal, &words);
  }
  if (status != TFO_OK) {
    const char* why = "?";
    tfo_name(TFO_NAMES_STATUS, status, &why);
    fprintf(stderr, "decide_lines: line %lu: %s\n", number, why);
    return 0;
  }
  if (id != NULL) printf("%lu\t%s\t%s\n", number, id, words);
  return 1;
}

int main(int argc, char** argv) {
  static char line[KEPT];
  size_t size = 0;
  unsigned long number = 0;
  FILE* in = stdin;
  if (argc > 2) {
    fprintf(stderr, "usage: decide_lines [FILE]\n");
    return 2;
  }
  if (argc == 2 && (in = fopen(argv[1], "rb")) == NULL) {
    perror(argv[1]);
    return 2;
  }
  while (next_line(in, line, &size)) {
    if (!print_result(++number, line, size)) return 1;
  }
  /* A file that could not be read to its end, or output that could not be
   * written, is a failure, not an end. */
  if (ferror(in)) {
    perror(argc == 2 ? argv[1] : "standard input");
    return 1;
  }
  if (in != stdin) fclose(in);
  if (fflush(stdout) != 0 || ferror(stdout)) {
    perror("standard output");
    return 1;
  }
  return 0;
}
