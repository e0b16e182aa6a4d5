# The sorted achievements of the many-judges sheet's picture for the study of LensJudgesPictureTest: the
# three judges of LensJudgesAnalysisTest and a fourth, J4, who judged exactly as J1 (a tie in ra). ra is
# cor(judgment, criterion) over the cases a judge judged; the judges sorted by ra from the highest, ties
# in the table's order. Run: Rscript lens-judges-picture.R > lens-judges-picture-expected.csv
ye <- c(20, 27, 18, 35, 30, 25, 33, 14, 40, 28, 26, 22)
judges <- list(J1 = c(22, 24, 20, 30, 31, 24, 36, 15, 37, 31, 23, 25),
               J2 = c(25, 30, 15, 28, 35, 20, 30, 18, 33, 25, 30, 20),
               J3 = c(18, 26, 22, NA, 27, 28, 31, 12, NA, 30, 24, 19))
judges$J4 <- judges$J1
ra <- sapply(judges, function(j) cor(j, ye, use = "complete.obs"))
o <- order(-ra, seq_along(ra))
cat("place,judge,ra\n")
cat(sprintf("%d,%s,%.17g\n", seq_along(o), names(ra)[o], ra[o]), sep = "")
