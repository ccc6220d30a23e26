#!/usr/bin/env bash
# Writes a program's manual page from its own --help (and, for varnel-tool,
# every command's --help), so that the page never says other than the
# program. The examples are the page's own (EXAMPLES_FILE).
# Usage: make-manpage.sh PROGRAM NAME SUMMARY EXAMPLES_FILE OUT
set -euo pipefail
program=$1 name=$2 summary=$3 examples=$4 out=$5
version=$("$program" --version | awk '{print $2}')

# Text as roff: backslashes escaped, and a line that starts with . or ' kept as text.
as_roff() { sed -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\&\1/" -e 's/-/\\-/g'; }
# Help text as a preformatted block: the programs lay their own text out.
block() { printf '.nf\n'; as_roff; printf '.fi\n'; }

{
  printf '.TH %s 1 "" "%s %s" "User Commands"\n' "$(echo "$name" | tr a-z A-Z)" "$name" "$version"
  printf '.SH NAME\n%s \\- %s\n' "$name" "$summary"
  printf '.SH SYNOPSIS\n'
  "$program" --help | sed -n '1,/^$/p' | sed '/^$/d' | sed 's/^usage: //; s/^       //' | block
  printf '.SH DESCRIPTION\n'
  "$program" --help | sed '1,/^$/d' | block
  if [ "$name" = varnel-tool ]; then
    printf '.SH COMMANDS\n'
    for command in $("$program" --help | awk '/^commands:/{on=1; next} on && /^  [a-z]/{print $1} on && /^$/{exit}'); do
      printf '.SS %s\n' "$command"
      "$program" "$command" --help | block
      # Examples of this command: the lines of the file that start with "command:".
      if grep -q "^$command: " "$examples"; then
        printf '.PP\nExamples:\n'
        grep "^$command: " "$examples" | sed "s/^$command: //" | block
      fi
    done
  fi
  printf '.SH EXIT STATUS\n'
  grep '^status: ' "$examples" | sed 's/^status: //' | block
  printf '.SH EXAMPLES\n'
  grep '^example: ' "$examples" | sed 's/^example: //' | block
  printf '.SH SEE ALSO\n'
  if [ "$name" = varnel ]; then printf '.BR varnel\\-tool (1)\n'; else printf '.BR varnel (1)\n'; fi
} >"$out"
