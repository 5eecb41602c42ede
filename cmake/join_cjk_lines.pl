#!/usr/bin/perl
# Joins the text lines of a manual page where one ends in a Japanese
# character and the next begins with one: man joins a page's lines with a
# space, which inside Japanese text is a stray space in the middle of a
# word ("現在の フォルダ"). The --help text keeps its lines within a terminal's
# 80 columns; the page is rewritten in place. Request lines (starting with
# "." or "'") are left as they are.
#
#   perl join_cjk_lines.pl PAGE
use strict;
use warnings;

my $page = shift @ARGV or die "usage: join_cjk_lines.pl PAGE\n";
# Kana, kanji, the CJK punctuation (、。「」〜) and the full-width forms (（）：).
my $cjk = qr/[\x{3000}-\x{30FF}\x{3400}-\x{4DBF}\x{4E00}-\x{9FFF}\x{F900}-\x{FAFF}\x{FF00}-\x{FFEF}]/;

open(my $in, '<:encoding(UTF-8)', $page) or die "join_cjk_lines.pl: $page: $!\n";
my @lines;
while (my $line = <$in>) {
  chomp $line;
  if (@lines && $lines[-1] !~ /^[.']/ && $lines[-1] =~ /$cjk\z/ && $line =~ /\A$cjk/) {
    $lines[-1] .= $line;
  } else {
    push @lines, $line;
  }
}
close($in);
open(my $out, '>:encoding(UTF-8)', "$page.joined") or die "join_cjk_lines.pl: $page.joined: $!\n";
print $out "$_\n" for @lines;
close($out) or die "join_cjk_lines.pl: $page.joined: $!\n";
rename("$page.joined", $page) or die "join_cjk_lines.pl: $page: $!\n";
