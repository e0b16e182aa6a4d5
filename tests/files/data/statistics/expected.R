#!/usr/bin/env Rscript
# Reads every fixture of this folder with R's haven and writes what VELLO must show for it:
#   NAME.EXT.expected   one line per filled cell: address, n (number) or t (text), value. Row 1 holds
#                       the names, the cases follow; missing values (system, user-missing, tagged) and
#                       empty strings are blank cells. Dates, date-times and times are the serial numbers
#                       of the workbook: days since 1899-12-30, times as fractions of a day.
#   NAME.EXT.labels     the value labels: variable, code (".a" for a tagged missing value), label.
#   NAME.EXT.varlabels  the variable labels: variable, label.
# A portable file (.por) is compared with PSPP's own reading of it, saved as NAME_from_por.sav by
# make_fixtures.sps.
# Usage: Rscript expected.R   (run from this folder after make_fixtures.R and make_fixtures.sps)
suppressMessages(library(haven))

letters_of <- function(col) {
  s <- ""
  while (col > 0) {
    r <- (col - 1) %% 26
    s <- paste0(LETTERS[r + 1], s)
    col <- (col - 1) %/% 26
  }
  s
}

number_text <- function(x) sprintf("%.17g", x)

cell_values <- function(x) {
  if (inherits(x, "Date")) return(list(kind = "n", v = as.numeric(x) + 25569))
  if (inherits(x, "POSIXct")) return(list(kind = "n", v = as.numeric(x) / 86400 + 25569))
  if (inherits(x, "hms") || inherits(x, "difftime")) return(list(kind = "n", v = as.numeric(x, units = "secs") / 86400))
  if (is.character(x)) return(list(kind = "t", v = x))
  list(kind = "n", v = as.numeric(zap_labels(x)))
}

code_text <- function(v) {
  if (is.character(v)) return(v)
  tags <- na_tag(v)
  ifelse(is.na(v) & !is.na(tags), paste0(".", tags), number_text(v))
}

read_any <- function(path) {
  ext <- tolower(tools::file_ext(path))
  switch(ext,
         sav = , zsav = read_sav(path),
         por = read_sav(sub("\\.por$", "_from_por.sav", path)),
         dta = read_dta(path),
         sas7bdat = read_sas(path),
         xpt = read_xpt(path))
}

for (path in list.files(".", pattern = "\\.(sav|zsav|por|dta|sas7bdat|xpt)$")) {
  if (startsWith(path, "pspp_wide") || startsWith(path, "haven_long")) next
  data <- read_any(path)
  out <- character()
  for (j in seq_along(data)) {
    col <- letters_of(j)
    out <- c(out, paste0(col, "1\tt\t", names(data)[j]))
    cv <- cell_values(data[[j]])
    for (i in seq_along(cv$v)) {
      v <- cv$v[i]
      if (is.na(v) || (cv$kind == "t" && v == "")) next
      text <- if (cv$kind == "n") number_text(v) else gsub("\t", "\\\\t", gsub("\n", "\\\\n", v))
      out <- c(out, paste0(col, i + 1, "\t", cv$kind, "\t", text))
    }
  }
  writeLines(out, paste0(path, ".expected"), useBytes = TRUE)

  labels <- character()
  varlabels <- character()
  for (name in names(data)) {
    x <- data[[name]]
    lab <- attr(x, "label", exact = TRUE)
    if (!is.null(lab) && nzchar(lab)) varlabels <- c(varlabels, paste0(name, "\t", lab))
    vl <- attr(x, "labels", exact = TRUE)
    if (!is.null(vl)) labels <- c(labels, paste0(name, "\t", code_text(unname(vl)), "\t", names(vl)))
  }
  writeLines(labels, paste0(path, ".labels"), useBytes = TRUE)
  writeLines(varlabels, paste0(path, ".varlabels"), useBytes = TRUE)
}

# The wide file: only its shape and corners are kept, the test checks its rule (case k of variable
# vi holds k * 1000 + i).
wide <- read_sav("pspp_wide.sav")
writeLines(c(paste("variables", ncol(wide)), paste("cases", nrow(wide)),
             paste("last", names(wide)[ncol(wide)], number_text(wide[[ncol(wide)]][nrow(wide)]))),
           "pspp_wide.sav.expected")
