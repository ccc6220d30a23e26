# Sourced by the tests that run a program: sanitized PROGRAM is true for a
# program built with a sanitizer, which runs many times slower. (Not
# `ldd | grep -q`: grep leaving early can fail ldd with SIGPIPE, and under
# pipefail the check then says no.)
sanitized() {
  case "$(ldd "$1")" in
    *libtsan* | *libasan*) return 0 ;;
  esac
  return 1
}
