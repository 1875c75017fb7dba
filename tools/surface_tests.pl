#!/usr/bin/env perl
# Finds, in drawing sources, every test of which surface is drawn on: the
# sources that check_pass_surface.sh reads beside the objects. A routine that
# draws gets its surface from the pass and may measure with it; it may not
# tell one surface from another. Refused, as "file:line: what":
#  - naming a surface class other than Surface itself (a cast to it, an
#    object of it, its members): every class that derives from Surface in
#    the sources is one;
#  - typeid, and a dynamic_cast to a surface;
#  - the surface's questions about its kind: every const member of Surface
#    that answers a truth or a whole number (IsPrinter, PrintQuality, and any
#    such question added later), but the clip's own question;
#  - a test on the surface's measures (every const member of Surface that
#    answers a fraction, as TwipsPerPixelX and PenUnitPixels): a measure, or
#    a value made of measures and numbers alone (also through a variable that
#    holds one), compared, taken as a truth, switched on, used as an index or
#    held against a bound by min, max or clamp; a measure that converts a
#    quantity (pixels * TwipsPerPixelX()) stays free;
#  - the identity of a surface compared (== or !=) other than with nullptr:
#    the pass's surface, a surface object of the program, a variable or
#    routine that holds or gives a surface;
#  - the paint device's own tests (QPrinter, QPaintDevice, QPaintEngine,
#    devType, paintEngine).
#   surface_tests.pl SRC_DIR FILE...   (FILE relative to SRC_DIR)
#   surface_tests.pl --classes SRC_DIR  (prints the surface classes)
use strict;
use warnings;
use File::Find;
use File::Basename qw(dirname);

my $listClasses = @ARGV && $ARGV[0] eq '--classes' ? shift @ARGV : '';
my $src = shift @ARGV or die "usage: surface_tests.pl [--classes] SRC_DIR FILE...\n";
my @files = @ARGV;
my $reader = dirname(__FILE__) . '/cpp_source_text.pl';

# The text of each file as "line, text" pairs, all files read at once.
sub code_of {
  my @paths = @_;
  my %code;
  return %code unless @paths;
  open(my $in, '-|', 'perl', $reader, '--code', @paths) or die "$reader: $!\n";
  my %known = map { $_ => 1 } @paths;
  while (my $l = <$in>) {
    chomp $l;
    # The path is one of those asked for: the longest head before ":N:".
    next unless $l =~ /^(.*?):(\d+):(.*)$/s;
    my ($path, $number, $text) = ($1, $2, $3);
    while (!$known{$path} && $text =~ /^(.*?):(\d+):(.*)$/s) {
      ($path, $number, $text) = ("$path:$number:$1", $2, $3);
    }
    push @{$code{$path}}, [$number, $text];
  }
  close $in or die "$reader failed\n";
  return %code;
}

# --- what the headers say ------------------------------------------------------

my @headers;
find({wanted => sub { push @headers, $File::Find::name if /\.(h|hpp|hh)$/ && -f $_ }, no_chdir => 1}, $src);
my @sources = map { "$src/$_" } @files;
my %code = code_of(@headers, grep { my $f = $_; !grep { $_ eq $f } @headers } @sources);
my %headerText;
for my $h (@headers) { $headerText{$h} = join("\n", map { $_->[1] } @{$code{$h} // []}); }

# Classes deriving from Surface, at any depth.
my %surfaceClass = (Surface => 1);
my @derivations;
for my $text (values %headerText) {
  while ($text =~ /\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*([^{;]*)\{/g) {
    my ($name, $bases) = ($1, $2);
    push @derivations, [$name, $_] for ($bases =~ /(\w+)\s*(?:,|$)/g);
  }
}
for (my $grew = 1; $grew;) {
  $grew = 0;
  for my $d (@derivations) {
    if ($surfaceClass{$d->[1]} && !$surfaceClass{$d->[0]}) { $surfaceClass{$d->[0]} = 1; $grew = 1; }
  }
}
my $classes = join('|', sort keys %surfaceClass);
if ($listClasses) {
  print "$_\n" for sort keys %surfaceClass;
  exit 0;
}

# The questions a Surface answers about itself.
my (%kindQuestion, %measure);
my %clipQuestion = (ClipMissesColumn => 1);
for my $h (@headers) {
  next unless $h =~ m{platform/surface\.h$};
  my $text = $headerText{$h};
  next unless $text =~ /\bclass\s+Surface\s*\{(.*?)\n\};/s;
  my $body = $1;
  while ($body =~ /(?:virtual\s+)?([\w:]+)\s+(\w+)\s*\([^()]*\)\s*const\b/g) {
    my ($type, $name) = ($1, $2);
    next if $clipQuestion{$name};
    if ($type =~ /^(bool|int|unsigned|long|short|char|u?int\d+_t|size_t|std::u?int\d+_t)$/) { $kindQuestion{$name} = 1; }
    elsif ($type =~ /^(double|float|Single)$/) { $measure{$name} = 1; }
  }
}

# Names that hold or give a surface: objects of the program and routines
# that answer one, declared in the headers.
my %surfaceName;
my $holder = qr/^[ \t]*(?:extern\s+|inline\s+|static\s+)*(?:const\s+)?(?:$classes)\s*(?:const\s*)?(?:[*&]+\s*(?:const\s*)?)?(\w+)\s*[;(=\[]/m;
for my $text (values %headerText) { $surfaceName{$1} = 1 while $text =~ /$holder/g; }

my @deviceTests = qw(QPrinter QPaintDevice QPaintEngine devType paintEngine);

# --- the sources ------------------------------------------------------------------

my $punct = qr/<=>|->\*|->|::|<<=|>>=|<=|>=|==|!=|&&|\|\||\+\+|--|<<|>>|[-+*\/%&|^]=|[{}()\[\];,.?:<>=!~+\-*\/%&|^#]/;
my %pureCallee = map { $_ => 1 } qw(static_cast floor ceil round lround llround trunc abs fabs CLng CInt Int Fix sqrt);
my %bound = map { $_ => 1 } qw(min max clamp fmin fmax minmax);
my %condition = map { $_ => 1 } qw(if while switch);
my %keyword = map { $_ => 1 } qw(return case throw co_return co_yield else do and or not sizeof);
my %comparison = map { $_ => 1 } ('<', '>', '<=', '>=', '==', '!=', '<=>');
my $status = 0;

# Routines (of any of the files) that give a measure back: a call of one
# stands for the measure. Found by reading the files until no more turn up,
# then the files are read once more to report.
my %measureRoutine;

sub analyse {
  my ($file, $report) = @_;
  my @lines = @{$code{"$src/$file"} // []};
  my (@tok, @line);
  for my $l (@lines) {
    my ($n, $text) = @$l;
    next if $text =~ /^\s*(#|%:)/;
    while ($text =~ /\G\s*([A-Za-z_]\w*|\.?\d[\w.']*(?:[eEpP][-+]\d+)?|"[^"]*"|'[^']*'|$punct)/gc) {
      push @tok, $1;
      push @line, $n;
    }
  }
  my %said;
  my $refuse = sub {
    my ($at, $what) = @_;
    return unless $report;
    my $msg = "src/$file:$line[$at]: $what";
    return if $said{$msg}++;
    print "$msg\n";
    $status = 1;
  };
  my $n = @tok;

  # Matching brackets.
  my (%match, @stack);
  for my $i (0 .. $n - 1) {
    if ($tok[$i] =~ /^[({\[]$/) { push @stack, $i; }
    elsif ($tok[$i] =~ /^[)}\]]$/ && @stack) { my $o = pop @stack; $match{$o} = $i; $match{$i} = $o; }
  }
  # A "<" that opens template arguments: only names, numbers, "::", ",",
  # "*", "&", "const" and nested arguments up to its ">", which a call, a
  # scope, a brace or a name follows.
  my $angle = sub {
    my ($i) = @_;
    return -1 unless $i > 0 && $tok[$i - 1] =~ /^[A-Za-z_]\w*$/;
    my $depth = 0;
    for my $j ($i .. $n - 1) {
      my $t = $tok[$j];
      if ($t eq '<') { ++$depth; next; }
      if ($t eq '>' || $t eq '>>') {
        $depth -= length $t;
        if ($depth <= 0) {
          my $next = $j + 1 < $n ? $tok[$j + 1] : '';
          return ($next =~ /^(\(|::|\{|[A-Za-z_]\w*|>|,|\)|;|&|\*)$/) ? $j : -1;
        }
        next;
      }
      return -1 unless $t =~ /^([A-Za-z_]\w*|\d[\w.]*|::|,|\*|&|&&)$/;
    }
    return -1;
  };

  # Surface classes named, typeid, casts to surfaces, kind questions, device
  # tests.
  for my $i (0 .. $n - 1) {
    my $t = $tok[$i];
    if ($t ne 'Surface' && $surfaceClass{$t}) { $refuse->($i, "names the surface class $t"); }
    elsif ($t eq 'typeid') { $refuse->($i, "asks the type of an object (typeid)"); }
    elsif ($t eq 'dynamic_cast' && $i + 1 < $n && $tok[$i + 1] eq '<') {
      my $j = $i + 2;
      while ($j < $n && $tok[$j] ne '>' && $tok[$j] ne '(') { $refuse->($i, "casts to a surface (dynamic_cast)") if $surfaceClass{$tok[$j]}; ++$j; }
    }
    elsif ($kindQuestion{$t}) { $refuse->($i, "asks the surface its kind ($t)"); }
    elsif (grep { $_ eq $t } @deviceTests) { $refuse->($i, "tests the paint device ($t)"); }
  }

  # Names of this file that hold or give a surface.
  my %holds = %surfaceName;
  for my $i (0 .. $n - 2) {
    next unless $surfaceClass{$tok[$i]};
    my $j = $i + 1;
    ++$j while $j < $n && $tok[$j] =~ /^(const|\*|&|&&)$/;
    $holds{$tok[$j]} = 1 if $j < $n && $tok[$j] =~ /^[A-Za-z_]\w*$/ && $tok[$j] ne 'operator';
  }
  $holds{surface} = 1;  # the pass's surface (PassSurface::surface)

  # The operand around tokens [a, b] at the precedence of a comparison: the
  # run grows over names, numbers, member access, arithmetic and bracketed
  # groups. Returns (a, b, pure), pure while the run holds nothing but the
  # seed, numbers, operators and the wrappers climbed through.
  my $grow = sub {
    my ($a, $b, $pure, $isSeed) = @_;
    while ($a > 0) {
      my $t = $tok[$a - 1];
      if ($t =~ /^[)\]]$/ && exists $match{$a - 1}) {
        my $o = $match{$a - 1};
        $pure = 0;
        $a = $o;
        --$a while $a > 0 && $tok[$a - 1] =~ /^([A-Za-z_]\w*|::)$/;
        next;
      }
      if ($t =~ /^[A-Za-z_]\w*$/ && $t !~ /^(return|case|if|while|switch|throw|co_return|else|do)$/) {
        $pure = 0 unless $isSeed->($a - 1);
        --$a;
        next;
      }
      if ($t =~ /^\.?\d/) { --$a; next; }
      if ($t =~ /^(\.|->|::|\*|\/|%|\+|-|&|\||\^|~|<<|>>)$/) { --$a; next; }
      last;
    }
    while ($b < $n - 1) {
      my $t = $tok[$b + 1];
      if ($t =~ /^[(\[]$/ && exists $match{$b + 1}) { $pure = 0; $b = $match{$b + 1}; next; }
      if ($t eq '<' && (my $close = $angle->($b + 1)) >= 0) { $b = $close; next; }
      if ($t =~ /^[A-Za-z_]\w*$/) { $pure = 0 unless $isSeed->($b + 1); ++$b; next; }
      if ($t =~ /^\.?\d/) { ++$b; next; }
      if ($t =~ /^(\.|->|::|\*|\/|%|\+|-|&|\||\^|~|<<|>>)$/) { ++$b; next; }
      last;
    }
    return ($a, $b, $pure);
  };

  # A seed: the tokens [a, b] of a measure or of a name that holds one.
  # Climbs out of its operand and judges where it ends; a pure value kept
  # in a variable makes that variable a seed to the end of its block.
  my %tainted;  # name => the token ranges in which it holds a measure
  my $isSeedAt;
  $isSeedAt = sub {
    my ($i) = @_;
    for my $range (@{$tainted{$tok[$i]} // []}) { return 1 if $i >= $range->[0] && $i <= $range->[1]; }
    return 0;
  };
  my @seeds;
  my %calls;
  # The routine whose body holds token i: the innermost block opened after
  # "name(...)" (a routine) or "name = [...](...)" (a lambda).
  my $enclosing = sub {
    my ($i) = @_;
    my $depth = 0;
    for (my $k = $i - 1; $k >= 0; --$k) {
      if ($tok[$k] eq '}') { ++$depth; next; }
      next unless $tok[$k] eq '{';
      if ($depth > 0) { --$depth; next; }
      my $j = $k - 1;
      --$j while $j >= 0 && $tok[$j] =~ /^(const|noexcept|override|final|mutable)$/;
      if ($j > 0 && $tok[$j] eq ']' && exists $match{$j}) {
        # A lambda without a parameter list.
        my $b = $match{$j};
        return $tok[$b - 2] if $b >= 2 && $tok[$b - 1] eq '=' && $tok[$b - 2] =~ /^[A-Za-z_]\w*$/;
        next;
      }
      next unless $j > 0 && $tok[$j] eq ')' && exists $match{$j};
      my $o = $match{$j};
      next unless $o > 0;
      my $before = $tok[$o - 1];
      if ($before =~ /^[A-Za-z_]\w*$/ && $before !~ /^(if|while|for|switch|catch|return)$/) { return $before; }
      if ($before eq ']' && exists $match{$o - 1}) {
        my $b = $match{$o - 1};
        return $tok[$b - 2] if $b >= 2 && $tok[$b - 1] eq '=' && $tok[$b - 2] =~ /^[A-Za-z_]\w*$/;
      }
    }
    return undef;
  };
  my $judge = sub {
    my ($a, $b, $name) = @_;
    my $pure = 1;
    my %inSeed = map { $_ => 1 } ($a .. $b);
    my $isSeed = sub { my ($i) = @_; return $inSeed{$i} || $isSeedAt->($i); };
    while (1) {
      ($a, $b, $pure) = $grow->($a, $b, $pure, $isSeed);
      my $left = $a > 0 ? $tok[$a - 1] : ';';
      my $right = $b < $n - 1 ? $tok[$b + 1] : ';';
      if ($left eq '(' && $right eq ')' && ($match{$a - 1} // -1) == $b + 1) {
        my $before = $a >= 2 ? $tok[$a - 2] : '';
        if ($condition{$before}) {
          $refuse->($a, "tests the surface's measure $name (a condition made of it)") if $pure;
          return;
        }
        # A call of one argument, a cast or a group: its value is made of
        # the run, and so is what it stands in.
        my $from = $a - 1;
        if ($before eq '>' && $a >= 3) {
          my $k = $a - 2;
          my $depth = 0;
          for (; $k >= 0; --$k) {
            ++$depth if $tok[$k] eq '>';
            --$depth if $tok[$k] eq '<';
            last if $depth == 0;
          }
          $from = $k - 1 if $k > 0;
          $pure = 0 unless $pureCallee{$tok[$from]};
        } elsif ($before =~ /^[A-Za-z_]\w*$/ && !$keyword{$before}) {
          $from = $a - 2;
          $pure = 0 unless $pureCallee{$before};
        }
        --$from while $from > 0 && $tok[$from - 1] =~ /^([A-Za-z_]\w*|::)$/ && $tok[$from - 1] !~ /^(return|case)$/;
        %inSeed = (%inSeed, map { $_ => 1 } ($from .. $b + 1));
        ($a, $b) = ($from, $b + 1);
        next;
      }
      last unless $pure;
      if ($comparison{$left} || $comparison{$right} || $left =~ /^(&&|\|\||!)$/ || $right =~ /^(&&|\|\||\?)$/) {
        $refuse->($a, "tests the surface's measure $name");
      } elsif ($left eq '[' && $right eq ']') {
        $refuse->($a, "chooses by the surface's measure $name (an index)");
      } elsif (($left eq '(' || $left eq ',') && ($right eq ')' || $right eq ',')) {
        my $open = $a - 1;
        my $depth = 0;
        for (; $open >= 0; --$open) {
          if ($tok[$open] =~ /^[)\]}]$/) { ++$depth; next; }
          if ($tok[$open] =~ /^[(\[{]$/) { last if $depth == 0; --$depth; }
        }
        my $callee = $open > 0 ? $tok[$open - 1] : '';
        if ($callee eq '>' && $open > 1) {
          my $k = $open - 1;
          my $d = 0;
          for (; $k >= 0; --$k) { ++$d if $tok[$k] eq '>'; --$d if $tok[$k] eq '<'; last if $d == 0; }
          $callee = $k > 0 ? $tok[$k - 1] : '';
        }
        $refuse->($a, "bounds the surface's measure $name ($callee)") if $bound{$callee};
      } elsif ($left eq 'return' && $right eq ';') {
        # Given back by a routine (or a lambda kept in a name): each call of
        # it stands for the measure.
        my $routine = $enclosing->($a);
        if (defined $routine) {
          $measureRoutine{$routine} //= $name;
          for my $k (0 .. $n - 2) {
            next unless $tok[$k] eq $routine && $tok[$k + 1] eq '(' && exists $match{$k + 1};
            next if $k > 0 && ($tok[$k - 1] =~ /^[A-Za-z_]\w*$/ && !$keyword{$tok[$k - 1]} || $tok[$k - 1] eq '::');  # a declaration
            push @seeds, [$k, $match{$k + 1}, $name] unless $calls{"$k"}++;
          }
        }
      } elsif (($left eq '=' || $left eq '{') && $a >= 2 && $tok[$a - 2] =~ /^[A-Za-z_]\w*$/ && $right =~ /^[;,}]$/) {
        # Kept in a variable: the variable stands for the measure to the end
        # of its block.
        my $var = $tok[$a - 2];
        my $end = $n - 1;
        my $depth = 0;
        for my $k ($b + 1 .. $n - 1) {
          ++$depth if $tok[$k] eq '{';
          if ($tok[$k] eq '}') { if ($depth == 0) { $end = $k; last; } --$depth; }
        }
        push @{$tainted{$var}}, [$b + 1, $end];
        push @seeds, [$_, $_, $var] for grep { $tok[$_] eq $var && $_ > $b && $_ <= $end } (0 .. $n - 1);
      }
      last;
    }
  };

  for my $i (0 .. $n - 3) {
    next unless $measure{$tok[$i]} && $tok[$i + 1] eq '(' && $tok[$i + 2] eq ')';
    # The object asked: a chain of names, calls and member access before it.
    my $a = $i;
    while ($a >= 2 && $tok[$a - 1] =~ /^(\.|->)$/) {
      my $k = $a - 2;
      $k = $match{$k} // $k if $tok[$k] =~ /^[)\]]$/;
      --$k while $k > 0 && $tok[$k - 1] =~ /^([A-Za-z_]\w*|::)$/ && $tok[$k - 1] !~ /^(return|case)$/ &&
                 ($tok[$k - 1] eq '::' || $tok[$k] eq '::' || $tok[$k] eq '(');
      $a = $k;
    }
    $judge->($a, $i + 2, $tok[$i]);
  }
  for my $k (0 .. $n - 2) {
    my $routine = $tok[$k];
    next unless exists $measureRoutine{$routine} && $tok[$k + 1] eq '(' && exists $match{$k + 1};
    next if $k > 0 && ($tok[$k - 1] =~ /^[A-Za-z_]\w*$/ && !$keyword{$tok[$k - 1]} || $tok[$k - 1] eq '::');
    push @seeds, [$k, $match{$k + 1}, $measureRoutine{$routine}] unless $calls{"$k"}++;
  }
  while (my $s = shift @seeds) { $judge->($s->[0], $s->[1], $s->[2]); }

  # Identities compared.
  for my $i (1 .. $n - 2) {
    next unless $tok[$i] eq '==' || $tok[$i] eq '!=';
    my @sides = ([$i - 1, -1], [$i + 1, 1]);
    my @names;
    for my $side (@sides) {
      my ($k, $step) = @$side;
      my @operand;
      while ($k >= 0 && $k < $n && $tok[$k] !~ /^(==|!=|&&|\|\||;|,|\?|:|\{|\}|return|=)$/) {
        if ($step < 0 && $tok[$k] =~ /^[)\]]$/) {
          last unless exists $match{$k};
          unshift @operand, '()';
          $k = $match{$k} - 1;
          next;
        }
        if ($step > 0 && $tok[$k] =~ /^[(\[]$/) {
          last unless exists $match{$k};
          push @operand, '()';
          $k = $match{$k} + 1;
          next;
        }
        last if $tok[$k] =~ /^[(\[)\]]$/;
        if ($step < 0) { unshift @operand, $tok[$k]; } else { push @operand, $tok[$k]; }
        $k += $step;
      }
      push @names, [grep { /^[A-Za-z_]\w*$/ } @operand];
    }
    my $null = grep { @$_ == 1 && $_->[0] =~ /^(nullptr|NULL)$/ } @names;
    next if $null;
    for my $side (@names) {
      next unless @$side;
      my $last = $side->[-1];
      if ($holds{$last}) { $refuse->($i, "compares which surface it is ($last)"); last; }
    }
  }
}

for (my $round = 0; $round < 4; ++$round) {
  my $known = keys %measureRoutine;
  analyse($_, 0) for @files;
  last if keys %measureRoutine == $known;
}
analyse($_, 1) for @files;
exit $status;
