# make_script.awk -v lines=N: a deterministic script of N input lines for the
# tool, mixing the three line formats over all codec types with comment lines,
# refused lines and the odd help request, in proportions like real scripts.
function next_random(n) {  # Park-Miller: exact in awk's doubles
  seed = (seed * 16807) % 2147483647
  return seed % n
}
function pick(list, count) { return list[next_random(count) + 1] }
BEGIN {
  seed = 20261221
  ntypes = split("FR_AMR HR_AMR OHR_AMR UMTS_AMR UMTS_AMR_2 FR_AMR-WB OFR_AMR-WB OHR_AMR-WB UMTS_AMR-WB GSM_EFR GSM_FR GSM_HR", types, " ")
  namr = split("FR_AMR HR_AMR OHR_AMR UMTS_AMR UMTS_AMR_2 GSM_FR", explicit_types, " ")
  nsets = split("x--x-x-x:xxxxxxxx:4 ---x-x-x:--xxxxxx:3 x-------:xxxxxxxx:1 ---xxx-x:xxxxxx-x:4 -----x-x:---xxx-x:2 ----xx-x:----xx-x:3 -x--xx-x:xxxxxx-x:4 -----x--:xxxxxxxx:1 x-x--x-x:x-x--x-x:4 --xxxxxx:xxxxxxxx:6", sets, " ")
  nbad = split("FR_AMR 1 FR_AMR|fr_amr 1 FR_AMR 1|FR_AMR 99 FR_AMR 1|FR_AMR 1 FR_AMR-WB x------- xxxxxxxx 1 n|HR_AMR 7 HR_AMR 1|FR_AMR x--x-x-x xxxxxxxx 9 y HR_AMR ---x-x-x --xxxxxx 3 n|hello world|E", bad, "|")
  for (i = 0; i < lines; i++) {
    r = next_random(1000)
    if (r < 500) {
      print pick(types, ntypes) " " next_random(16) "    " pick(types, ntypes) " " next_random(16)
    } else if (r < 700) {
      split(pick(sets, nsets), s, ":")
      print pick(types, ntypes) " " next_random(16) " " pick(explicit_types, namr) " " s[1] " " s[2] " " s[3] " " (next_random(2) ? "y" : "n")
    } else if (r < 850) {
      split(pick(sets, nsets), s, ":"); split(pick(sets, nsets), t, ":")
      print pick(explicit_types, namr) "  " s[1] " " s[2] " " s[3] " " (next_random(2) ? "y" : "n") "   " pick(explicit_types, namr) " " t[1] " " t[2] " " t[3] " " (next_random(2) ? "y" : "n")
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
