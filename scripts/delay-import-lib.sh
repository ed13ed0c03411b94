#!/usr/bin/env bash
# delay-import-lib.sh TOOLPREFIX IMPORTLIB DLL OUT.a: a delay-load import
# library for DLL with every function of mingw-w64's IMPORTLIB. A call goes
# through the slot __imp__NAME, which first points at a stub that loads the
# DLL from the system folder, looks the function up, stores it in the slot
# and jumps to it (kv_DelayLoad in toolkit/dll_search_win32.cpp). One object
# a function, so a program carries only the stubs it calls.
# (binutils' own delay libraries, dlltool -y, are not usable with ld 2.40 on
# i386: ld drops their stubs and leaves the slots zero.)
set -euo pipefail
prefix=$1 importlib=$2 dll=$3 out=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
base=$(basename "$dll" .dll)

# The DLL's stub: the name of the DLL goes with the function's name and slot.
cat >"$work/dll.s" <<ASM
	.section .rdata,"dr"
1:	.asciz "$dll"
	.text
	.globl ___kv_delay_$base
___kv_delay_$base:
	pushl %ecx
	pushl %edx
	pushl 12(%esp)
	pushl 12(%esp)
	pushl \$1b
	call _kv_DelayLoad
	addl \$12, %esp
	popl %edx
	popl %ecx
	addl \$8, %esp
	jmp *%eax
ASM
"${prefix}as" --32 -o "$work/dll.o" "$work/dll.s"

# __imp__Name@N: the export Name (the C prefix "_" and the "@N" dropped).
"${prefix}nm" -g --defined-only "$importlib" 2>/dev/null |
  sed -n 's/^.* I __imp__\(.*\)$/\1/p' | sort -u >"$work/symbols"
n=0
while read -r symbol; do
  name=${symbol%@*}
  n=$((n + 1))
  cat >"$work/f$n.s" <<ASM
	.data
	.p2align 2
	.globl __imp__$symbol
__imp__$symbol:
	.long 2f
	.section .rdata,"dr"
1:	.asciz "$name"
	.text
	.globl _$symbol
_$symbol:
	jmp *__imp__$symbol
2:	pushl \$__imp__$symbol
	pushl \$1b
	jmp ___kv_delay_$base
ASM
  "${prefix}as" --32 -o "$work/f$n.o" "$work/f$n.s"
done <"$work/symbols"
rm -f "$out"
(cd "$work" && "${prefix}ar" rcs "$out" dll.o f*.o)
