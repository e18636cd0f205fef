# Prints the part of Debian's copyright file of Boost (DEP-5 format) that covers
# Boost.Program_options: the Files paragraphs that name its library (its sources, its headers or
# all of it) and no other library's files, then the text of each license those paragraphs cite.
# ThirdPartyNotices.cmake puts it into the notices of the Windows zip and the Linux tarball.
#   awk -f program_options_copyright.awk COPYRIGHT COPYRIGHT
# The file is read twice: the license texts stand after all Files paragraphs.

BEGIN { RS = ""; ORS = "\n\n" }

NR == FNR {
  if ($0 !~ /^Files:/) next
  files = substr($0, 7)
  sub(/\n[A-Z][^\n]*:.*/, "", files)
  count = split(files, names)
  library = 0
  for (i = 1; i <= count; i++) {
    if (names[i] !~ /^libs\/program_options\//) next
    if (names[i] ~ /^libs\/program_options\/(\*|src\/|include\/)/) library = 1
  }
  if (!library) next
  print
  if (match($0, /\nLicense: [^\n]*/)) {
    count = split(substr($0, RSTART + 10, RLENGTH - 10), names, / and /)
    for (i = 1; i <= count; i++) cited[names[i]] = 1
  }
  next
}

/^License: / {
  name = substr($0, 10)
  sub(/\n.*/, "", name)
  if (name in cited) print
}
