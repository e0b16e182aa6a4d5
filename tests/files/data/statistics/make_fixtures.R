#!/usr/bin/env Rscript
# Writes the statistics-file fixtures that R's haven makes (SPSS .sav and .zsav, Stata .dta, SAS
# .sas7bdat and .xpt) into this folder. make_fixtures.sps writes the PSPP ones; expected.R then reads
# every fixture back with haven and writes what each cell must hold.
# Usage: Rscript make_fixtures.R   (run from this folder)
suppressMessages(library(haven))

long_text <- paste(rep("A long answer that runs past the old 255-byte limit of SPSS strings.", 6), collapse = " ")

study <- tibble::tibble(
  id = 1:6,
  age = labelled_spss(c(23, 35, 99, 41, 97, NA), labels = c("No answer" = 99, "Refused" = 97),
                      na_values = c(99), na_range = c(95, 98), label = "Age of participant in years"),
  group = labelled(c(1, 2, 2, 1, 3, 1), labels = c(Control = 1, Treatment = 2, Waitlist = 3),
                   label = "Experimental group"),
  score = c(12.5, 8.25, NA, 15.125, 9.75, 11),
  name = c("Ann", "Bob", "", "D\u00e9sir\u00e9e", "Eve \u2013 \u00e9l\u00e8ve", "Fay"),
  comment = c(long_text, "short", "", "x", long_text, "end"),
  visit = as.Date(c("2024-02-29", "1999-12-31", "1970-01-01", NA, "2010-06-15", "1900-03-01")),
  seen = as.POSIXct(c("2024-02-29 13:45:30", "1999-12-31 23:59:59", "1970-01-01 00:00:00", NA,
                      "2010-06-15 06:07:08", "2000-01-01 12:00:00"), tz = "UTC"),
  duration = hms::hms(seconds = c(3600, 5400, 45, NA, 86399, 90061))
)
attr(study$score, "label") <- "Test score"
attr(study$score, "format.spss") <- "F8.2"
write_sav(study, "haven_study.sav")
write_sav(study, "haven_study.zsav", compress = "zsav")

# Stata: tagged missing values .a and .b with labels of their own, and integer storage.
stata <- tibble::tibble(
  id = 1:5,
  income = labelled(c(1200, tagged_na("a"), 3400.5, tagged_na("b"), NA),
                    labels = c("Refused" = tagged_na("a"), "Don't know" = tagged_na("b")),
                    label = "Monthly income"),
  sex = labelled(c(1L, 2L, 2L, 1L, 2L), labels = c(male = 1L, female = 2L), label = "Sex"),
  town = c("Bern", "Z\u00fcrich", "", "Gen\u00e8ve", "Basel"),
  born = as.Date(c("1980-05-17", "1960-01-01", NA, "1959-12-31", "2001-09-11")),
  stamp = as.POSIXct(c("2020-01-01 00:00:00", "2020-06-30 12:30:00", NA, "1960-01-01 00:00:01",
                       "2023-03-04 05:06:07"), tz = "UTC")
)
attr(stata$income, "format.stata") <- "%9.2f"
write_dta(stata, "haven_study.dta", version = 15)
write_dta(stata, "haven_study_v13.dta", version = 13)

# SAS: a transport file and a data set; dates and date-times with SAS formats.
sas <- tibble::tibble(
  ID = c(1, 2, 3, 4),
  WEIGHT = c(70.5, NA, 82.25, 65),
  CITY = c("Oslo", "Bergen", "", "Troms\u00f8"),
  VISIT = as.Date(c("2021-01-31", NA, "1960-01-01", "1899-12-31")),
  SEEN = as.POSIXct(c("2021-01-31 08:00:00", "1960-01-01 00:00:00", NA, "2030-12-31 23:59:59"), tz = "UTC")
)
attr(sas$WEIGHT, "label") <- "Body weight (kg)"
write_xpt(sas, "haven_study.xpt", version = 8, name = "VISITS")
suppressWarnings(write_sas(sas, "haven_study.sas7bdat"))

# A Stata text (strL) longer than a cell can hold: 40,000 characters in case 2 of the variable essay.
essay <- tibble::tibble(id = 1:2, essay = c("short", strrep("a", 40000)))
write_dta(essay, "haven_long_strl.dta", version = 15)
