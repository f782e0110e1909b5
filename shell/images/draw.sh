#!/bin/sh
# Draws the program's built-in pictures (ImageMagick); run in this folder.
set -e
B=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
R=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
bubble() { # x y scale: a speech bubble drawn at x,y
  echo "roundrectangle $1,$2 $(($1+$3*6)),$(($2+$3*4)) $(($3)),$(($3)) polygon $(($1+$3)),$(($2+$3*4)) $(($1+$3*3)),$(($2+$3*4)) $(($1+$3)),$(($2+$3*5))"
}
convert -size 500x150 gradient:'#0b3d6b-#1f7fbf' \
  -fill '#ffffff' -draw "$(bubble 28 30 14)" \
  -fill '#1f7fbf' -draw "circle 58,58 62,58 circle 70,58 74,58 circle 82,58 86,58" \
  -font "$B" -pointsize 44 -fill white -annotate +138+78 'Tavo-SMS' \
  -font "$R" -pointsize 17 -fill '#d8ecff' -annotate +140+108 'SMS Gateway untuk Bisnis' \
  -pointsize 13 -annotate +140+132 'versi 2.7.0.2700' \
  -quality 90 about.jpg
convert -size 630x300 gradient:'#0b3d6b-#2a94d6' \
  -fill '#ffffff' -draw "$(bubble 60 80 22)" \
  -fill '#2a94d6' -draw "circle 108,124 114,124 circle 126,124 132,124 circle 144,124 150,124" \
  -font "$B" -pointsize 60 -fill white -annotate +232+150 'Tavo-SMS' \
  -font "$R" -pointsize 21 -fill '#d8ecff' -annotate +236+190 'SMS Gateway untuk Bisnis' \
  -pointsize 15 -annotate +236+260 'versi 2.7.0.2700' \
  -quality 90 splash.jpg
convert -size 64x64 xc:'#f0f0f0' \
  -fill '#1f7fbf' -draw 'circle 32,22 32,10' -draw 'ellipse 32,60 22,18 180,360' \
  developer.gif
