# The cells behind the ROC sheet's zROC and binormal curve for the study of RocPictureTest: Hanley and
# McNeil's (1982) 109 images rated 1 (definitely normal) to 5 (definitely abnormal).
# Run: Rscript roc-picture.R > roc-picture-expected.csv
# Rows of row, column, value: the least-squares line's two ends (z(FA), z(H)) in AQ2:AR3, the binormal
# curve's false-alarm and hit rates over 0, 0.02, ..., 1 from the maximum-likelihood fit in AT2:AU52.
noise <- c(33, 6, 6, 11, 2); signal <- c(3, 2, 2, 11, 33)   # per rating 1..5, most-noise first
k <- length(noise)
H <- cumsum(rev(signal)) / sum(signal); FA <- cumsum(rev(noise)) / sum(noise)   # strictest first
ok <- H > 0 & H < 1 & FA > 0 & FA < 1
zH <- qnorm(H[ok]); zF <- qnorm(FA[ok])
f <- lm(zH ~ zF)
lineX <- c(min(zF), max(zF))
lineY <- coef(f)[[1]] + coef(f)[[2]] * lineX

# The binormal model by maximum likelihood, as in roc.R.
nll <- function(p) {
  a <- p[1]; b <- p[2]; cc <- p[-(1:2)]
  if (b <= 0 || any(diff(cc) <= 0)) return(1e10)
  pn <- diff(c(0, pnorm(cc), 1)); ps <- diff(c(0, pnorm(b*cc - a), 1))
  -sum(noise * log(pn)) - sum(signal * log(ps))
}
cn <- cumsum(noise)[-k] / sum(noise); cs <- cumsum(signal)[-k] / sum(signal)
cc <- qnorm(cn) + seq_len(k - 1) * 1e-3
o <- optim(c(mean(cc - qnorm(cs)), 1, cc), nll, method="BFGS", control=list(reltol=1e-14, maxit=10000))
o <- optim(o$par, nll, method="Nelder-Mead", control=list(reltol=1e-15, maxit=20000))
o <- optim(o$par, nll, method="BFGS", control=list(reltol=1e-16, maxit=10000, ndeps=rep(1e-6, k+1)))
n <- nlm(nll, o$par, gradtol=1e-12, steptol=1e-15, iterlim=1000)
par <- if (n$minimum <= o$value) n$estimate else o$par
fa <- (0:50) / 50
curve <- ifelse(fa <= 0, 0, ifelse(fa >= 1, 1, pnorm(par[1] + par[2] * qnorm(fa))))
cells <- rbind(data.frame(row = 2:3, column = 43, value = lineX), data.frame(row = 2:3, column = 44, value = lineY),
               data.frame(row = 2:52, column = 46, value = fa), data.frame(row = 2:52, column = 47, value = curve))
cat("row,column,value\n")
cat(sprintf("%d,%d,%.17g\n", cells$row, cells$column, cells$value), sep = "")
