# The cells behind the SDT sheet's picture for the study of SdtPictureTest: 6 signal trials with 5
# hits, 6 noise trials with 2 false alarms (hit rate 5/6, false-alarm rate 1/3).
# Run: Rscript sdt-picture.R > sdt-picture-expected.csv
h <- 5 / 6
f <- 1 / 3
d <- qnorm(h) - qnorm(f)
lambda <- -qnorm(f)
step <- (d + 8) / 120
z <- -4 + (0:120) * step
noise <- dnorm(z)
signal <- dnorm(z, mean = d)
hits <- ifelse(z >= lambda, signal, 0)
fas <- ifelse(z >= lambda, noise, 0)
bar <- ifelse(abs(z - lambda) <= step / 2, 0.45, NA)
fa <- (0:50) / 50
curve <- ifelse(fa <= 0, 0, ifelse(fa >= 1, 1, pnorm(qnorm(fa) + d)))
n <- 121
out <- data.frame(z = z, noise = noise, signal = signal, hits = hits, fas = fas, bar = bar,
                  fa = c(fa, rep(NA, n - 51)), curve = c(curve, rep(NA, n - 51)))
write.csv(format(out, digits = 17), row.names = FALSE, quote = FALSE)
