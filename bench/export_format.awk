# The export's formatting done by GNU awk, for comparison with the library: every record of a
# tab-separated readings file (SITE, SERIALNO, STREET, STREETNO1, STREETNO2, CSTNAME, SITELCT,
# ADC_VALF, SBH_VALF, VALF, DT_RDT_DATE as YYYY-MM-DD; an empty field is a null) becomes the same
# 223-character billing line, followed by CR LF. Text columns are cut or filled with blanks on
# the right; number columns keep their last digits and are filled with zeros on the left (an
# empty one with blanks).
#
# Usage: LC_ALL=C gawk -f export_format.awk READINGS.tsv > BILLING.txt
BEGIN {
  FS = "\t"
  ORS = "\r\n"
  blanks = sprintf("%47s", "")
  zeros = "000000000000"
}

function left(text, width) {
  return substr(text blanks, 1, width)
}

function right(text, width, padded) {
  if (text == "") return substr(blanks, 1, width)
  padded = zeros text
  return substr(padded, length(padded) - width + 1)
}

{
  site = $1
  if (length(site) >= 10 && substr(site, 5, 1) == "-" && substr(site, 10, 1) == "-")
    site = substr(site, 1, 4) substr(site, 6, 4) substr(site, 11, 4)
  previous = $9 == "" ? 0 : int($9)
  reading = $10 == "" ? 0 : int($10)
  consumption = $10 != "" && reading - previous > 0 ? reading - previous : 0
  adc = $8 == "" ? 0 : int($8)
  date = $11 == "" ? "      " : substr($11, 9, 2) substr($11, 6, 2) substr($11, 3, 2)
  print left(site, 12) right($2, 8) substr(blanks, 1, 16) left($3, 16) right($4, 4) \
    right($5, 5) left($6, 27) left($7, 40) right(adc, 6) right(previous, 6) right(reading, 6) \
    right(consumption, 6) "0000000000005" date "00000" blanks
}
