#!/usr/bin/env bash
# Writes the help2man include file of vx204-cli's manual page: a SUBCOMMANDS
# section made from each subcommand's own --help (batch's nested ones too),
# followed by the hand-written sections of STATIC (exit status, files).
# Usage: cli_manual_sections.sh PROGRAM STATIC OUTPUT
set -euo pipefail
program=$1 static=$2 output=$3
# The page is English, whatever the language of the machine it is built on.
help() { "$program" --lang en "$@" --help; }

# CLI11's help, as roff: the description as a paragraph, the usage line,
# then one tagged paragraph per positional and option. An entry's name
# fills columns 3-29 and its description starts at column 31; a longer name
# stands alone and its description follows on indented lines.
to_roff() { # the words of the subcommand
    help "$@" | awk -v title="$*" '
        function roff(s) { gsub(/\\/, "\\e", s); gsub(/-/, "\\-", s); return s }
        function flush() {
            if (name != "") {
                print ".TP"
                print "\\fB" roff(name) "\\fR"
                print roff(text)
            }
            name = ""; text = ""
        }
        BEGIN { print ".SS \"" title "\""; part = "description" }
        /^Usage: / { flush(); sub(/^Usage: /, ""); print ".PP"; print "Usage: \\fB" roff($0) "\\fR"; part = "usage"; next }
        /^[A-Za-z]+:$/ { flush(); part = $0; next }
        /^$/ { flush(); next }
        part == "description" { print roff($0); next }
        part == "Subcommands:" { next }  # each has its own entry below
        match($0, /^ +/) && RLENGTH >= 30 { sub(/^ +/, ""); text = (text == "" ? $0 : text " " $0); next }
        {
            flush()
            line = substr($0, 3)
            if (length($0) > 30 && substr($0, 30, 1) == " ") {
                name = substr($0, 3, 27); text = substr($0, 31)
            } else {
                name = line; text = ""
            }
            sub(/ +$/, "", name)
            if (name ~ /^-h,--help$|^--help-all$/)  # the same in every subcommand
                name = ""
        }
        END { flush() }'
}

# The names of the "Subcommands:" section of `PROGRAM WORDS... --help`.
subcommands_of() {
    help "$@" | awk '/^[A-Za-z]+:$/ { inside = ($0 == "Subcommands:"); next }
                                  inside && /^  [^ ]/ { print $1 }'
}

{
    echo "[SUBCOMMANDS]"
    for subcommand in $(subcommands_of); do
        nested=$(subcommands_of "$subcommand")
        to_roff "$subcommand"
        for inner in $nested; do
            to_roff "$subcommand" "$inner"
        done
    done
    echo
    cat "$static"
} >"$output"
