#!/usr/bin/env perl
# Prints C++ sources as the compiler's first phases leave them, for the
# checks that read sources: trigraphs replaced (??= is #, ??/ a backslash,
# and so on), lines ended by a backslash joined to the next, comments
# replaced by a blank. Each joined line is printed once, as
# "file:line:text", with the number of its first line; the lines it took in
# are left out. With --code the contents of string and character literals
# are emptied too ("" and ''), so that no word inside one reads as code; a
# directive's header name ("model/x.h", <QString>) is kept.
#   cpp_source_text.pl [--code] FILE...
use strict;
use warnings;

my $code = 0;
if (@ARGV && $ARGV[0] eq '--code') {
  $code = 1;
  shift @ARGV;
}

my %trigraph = ('=' => '#', '/' => '\\', "'" => '^', '(' => '[', ')' => ']', '!' => '|', '<' => '{', '>' => '}',
                '-' => '~');

for my $file (@ARGV) {
  open(my $in, '<:raw', $file) or die "$file: $!\n";
  local $/;
  my $text = <$in>;
  close $in;
  $text =~ s/\?\?([=\/'()!<>-])/$trigraph{$1}/g;
  $text =~ s/\r\n/\n/g;
  my @lines = split /\n/, $text, -1;
  my $inComment = 0;
  my $i = 0;
  while ($i < @lines) {
    my $first = $i + 1;
    my $line = $lines[$i];
    while ($line =~ /\\$/ && $i + 1 < @lines) {
      $line =~ s/\\$//;
      $line .= $lines[++$i];
    }
    ++$i;
    my $out = '';
    my $n = length $line;
    my $k = 0;
    while ($k < $n) {
      if ($inComment) {
        my $end = index($line, '*/', $k);
        if ($end < 0) { $k = $n; last; }
        $k = $end + 2;
        $inComment = 0;
        $out .= ' ';
        next;
      }
      my $c = substr($line, $k, 1);
      my $two = substr($line, $k, 2);
      if ($two eq '//') { $out .= ' '; last; }
      if ($two eq '/*') { $inComment = 1; $k += 2; next; }
      my $directive = $out =~ /^\s*(#|%:)/;
      if ($directive && $c eq '<' && $out =~ /^\s*(#|%:)\s*(include|include_next|import|embed)\s*$/) {
        # A header name in angle brackets: kept as written.
        my $end = index($line, '>', $k);
        $end = $n - 1 if $end < 0;
        $out .= substr($line, $k, $end - $k + 1);
        $k = $end + 1;
        next;
      }
      if ($c eq '"' && substr($out, -1) eq 'R' && substr($line, $k) =~ /^"([^()\\\s]{0,16})\(/) {
        # A raw string: R"delim( ... )delim".
        my $close = ')' . $1 . '"';
        my $end = index($line, $close, $k);
        $end = $n - length($close) if $end < 0;
        $out .= $code ? '""' : substr($line, $k, $end + length($close) - $k);
        $k = $end + length($close);
        next;
      }
      if ($c eq '"' || ($c eq "'" && $out !~ /(?<![\w.])[0-9][\w.']*$/)) {
        # A literal up to its closing quote; a backslash keeps the next
        # character inside.
        my $j = $k + 1;
        while ($j < $n && substr($line, $j, 1) ne $c) { $j += substr($line, $j, 1) eq '\\' ? 2 : 1; }
        $out .= ($code && !$directive) ? $c . $c : substr($line, $k, $j - $k + 1);
        $k = $j + 1;
        next;
      }
      $out .= $c;
      ++$k;
    }
    print "$file:$first:$out\n";
  }
}
