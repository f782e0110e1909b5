#!/bin/sh
# Makes the workbook fixtures from their flat OpenDocument sources with LibreOffice
# (Debian package libreoffice-calc-nogui). Run in this folder; commit the results.
set -e
convert() { soffice --headless --convert-to "$2" --outdir . "$1.fods"; }
for src in kontak_import sms_import; do
  for kind in xlsx ods xls; do convert "$src" "$kind"; done
done
# Two sheets, the second one active (.xls cannot tell it to our reader).
convert aktif xlsx  # headless LibreOffice keeps no active sheet in .ods
