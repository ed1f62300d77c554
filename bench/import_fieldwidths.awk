# The import's work done by GNU awk, for comparison with the library: every line of a billing
# file is cut into its fixed-width columns with FIELDWIDTHS and trimmed; the site id is put into
# its dashed form, the "Importing Site ID" message is formed, leading zeros are removed from the
# house numbers and the two readings are checked and converted to numbers. Prints the counts.
#
# Usage: LC_ALL=C gawk -f import_fieldwidths.awk FILE
BEGIN {
  FIELDWIDTHS = "12 8 16 16 4 5 27 40 6 6 6 6 13 6 5"
  RS = "\r\n|\r|\n"
  number = "^[+-]?[0-9]+(\\.[0-9]*)?([eE][+-]?[0-9]+)?$"
}

function trim(text) {
  gsub(/^[\001-\040]+|[\001-\040]+$/, "", text)
  return text
}

function strip_zeros(text) {
  sub(/^0+/, "", text)
  return text
}

{
  site = trim($1)
  if (length(site) >= 12) site = substr(site, 1, 4) "-" substr(site, 5, 4) "-" substr(site, 9, 4)
  serial = trim($2)
  message = "Importing Site ID: " site " " serial
  messages++
  street = trim($4)
  first_number = strip_zeros(trim($5))
  second_number = strip_zeros(trim($6))
  customer = trim($7)
  location = trim($8)
  adc = trim($9)
  previous = trim($10)
  if (adc !~ number || previous !~ number) {
    failed++
    next
  }
  adc += 0
  previous += 0
  records++
}

END {
  printf "%d records, %d failed, %d messages\n", records, failed, messages
}
