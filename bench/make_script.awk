# SPDX-License-Identifier: Apache-2.0
# make_script.awk -v lines=N: a deterministic script of N input lines for the
# tool, mixing the three line formats over all codec types with comment lines,
# refused lines and the odd help request, in proportions like real scripts.
function next_random(n) {  # Park-Miller: exact in awk's doubles
  seed = (seed * 16807) % 2147483647
  return seed % n
}
function pick(list, count) { return list[next_random(count) + 1] }
# An explicit side "ACS SCS MACS OM", nearly always one that the type accepts.
function side_for(type,    r, set, parts) {
  r = next_random(100)
  if (type == "HR_AMR" && r >= 5) set = pick(hrsets, nhrsets)
  else if (type ~ /^UMTS/ && r < 30) set = pick(umtssets, numtssets)
  else if (r < 5) set = pick(umtssets, numtssets)
  else if (next_random(2)) set = pick(hrsets, nhrsets)
  else set = pick(sets, nsets)
  split(set, parts, ":")
  return parts[1] " " parts[2] " " parts[3] " " (next_random(2) ? "y" : "n")
}
# A type for the distant side: mostly of the local side's family, as pairs that
# can meet are what scripts mostly hold.
function partner_for(type) {
  if (next_random(100) >= 70) return pick(types, ntypes)
  if (type ~ /-WB$/) return pick(wb_types, 4)
  if (type ~ /^GSM/) return pick(gsm_types, 3)
  return pick(amr_types, 5)
}
# A preferred configuration number, nearly always one that the type accepts.
function number_for(type) {
  if (next_random(100) < 3) return next_random(17)
  if (type ~ /^(FR|OHR)_AMR-WB$/) return next_random(2)
  if (type ~ /-WB$/) return next_random(6)
  if (type == "HR_AMR") return pick(hr_numbers, 9)
  return next_random(16)
}
BEGIN {
  seed = 20261221
  split("0 1 2 3 4 5 8 9 10", hr_numbers, " ")
  split("FR_AMR HR_AMR OHR_AMR UMTS_AMR UMTS_AMR_2", amr_types, " ")
  split("FR_AMR-WB OFR_AMR-WB OHR_AMR-WB UMTS_AMR-WB", wb_types, " ")
  split("GSM_EFR GSM_FR GSM_HR", gsm_types, " ")
  ntypes = split("FR_AMR HR_AMR OHR_AMR UMTS_AMR UMTS_AMR_2 FR_AMR-WB OFR_AMR-WB OHR_AMR-WB UMTS_AMR-WB GSM_EFR GSM_FR GSM_HR", types, " ")
  namr = split("FR_AMR HR_AMR OHR_AMR UMTS_AMR UMTS_AMR_2 GSM_FR", explicit_types, " ")
  # Explicit sets as ACS:SCS:MACS: any AMR type but HR_AMR, HR_AMR as well,
  # and the UMTS types only (more than four modes).
  nsets = split("x--x-x-x:xxxxxxxx:4 x-------:xxxxxxxx:1 ---xxx-x:xxxxxx-x:4 -x--xx-x:xxxxxx-x:4 -----x--:xxxxxxxx:1 x-x--x-x:x-x--x-x:4", sets, " ")
  nhrsets = split("---x-x-x:--xxxxxx:3 -----x-x:---xxx-x:2 ----xx-x:----xx-x:3 ---xxx-x:--xxxx-x:4 --x--x-x:--xxxxxx:3", hrsets, " ")
  numtssets = split("--xxxxxx:xxxxxxxx:6 xxxxxxxx:xxxxxxxx:8 x-x-x-x-:xxxxxxxx:5", umtssets, " ")
  nbad = split("FR_AMR 1 FR_AMR|fr_amr 1 FR_AMR 1|FR_AMR 99 FR_AMR 1|FR_AMR 1 FR_AMR-WB x------- xxxxxxxx 1 n|HR_AMR 7 HR_AMR 1|FR_AMR x--x-x-x xxxxxxxx 9 y HR_AMR ---x-x-x --xxxxxx 3 n|hello world|E", bad, "|")
  for (i = 0; i < lines; i++) {
    r = next_random(1000)
    if (r < 500) {
      local = pick(types, ntypes); distant = partner_for(local)
      print local " " number_for(local) "    " distant " " number_for(distant)
    } else if (r < 700) {
      local = pick(types, ntypes); distant = pick(explicit_types, namr)
      print local " " number_for(local) " " distant " " side_for(distant)
    } else if (r < 850) {
      local = pick(explicit_types, namr); distant = pick(explicit_types, namr)
      print local "  " side_for(local) "   " distant " " side_for(distant)
    } else if (r < 930) {
      print "; case " i
    } else if (r < 999) {
      print pick(bad, nbad)
    } else {
      print "h"
    }
  }
  print "e"
}
