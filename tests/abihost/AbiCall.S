// void __cdecl AbiCallRun(AbiCall* call): see AbiCall.h.
        .intel_syntax noprefix

        .set TARGET, 0
        .set SELF, 4
        .set ARGC, 8
        .set ARGS, 12
        .set EBX_IN, 28
        .set ESI_IN, 32
        .set EDI_IN, 36
        .set EBP_IN, 40
        .set EAX_OUT, 44
        .set EBX_OUT, 48
        .set ESI_OUT, 52
        .set EDI_OUT, 56
        .set EBP_OUT, 60
        .set ESP_AT_CALL, 64
        .set ESP_AFTER, 68
        .set EFLAGS_OUT, 72

        .bss
        .p2align 2
current:
        .long 0
saved_esp:
        .long 0

        .text
        .globl _AbiCallRun
        .p2align 4
_AbiCallRun:
        push    ebp
        push    ebx
        push    esi
        push    edi
        mov     eax, [esp + 20]
        mov     [current], eax
        mov     [saved_esp], esp

        // Make the call with the stack 4 bytes off a 16-byte boundary once
        // the arguments are pushed: the Microsoft convention keeps only
        // 4-byte alignment.
        and     esp, -16
        mov     ecx, [eax + ARGC]
        lea     edx, [ecx * 4 + 4]
        neg     edx
        and     edx, 15
        sub     esp, edx
        test    ecx, ecx
        jz      2f
1:      push    dword ptr [eax + ARGS + ecx * 4 - 4]
        dec     ecx
        jnz     1b
2:      mov     [eax + ESP_AT_CALL], esp
        mov     edx, [eax + TARGET]
        mov     ecx, [eax + SELF]
        mov     ebx, [eax + EBX_IN]
        mov     esi, [eax + ESI_IN]
        mov     edi, [eax + EDI_IN]
        mov     ebp, [eax + EBP_IN]
        cld
        call    edx

        mov     ecx, [current]
        mov     [ecx + EAX_OUT], eax
        mov     [ecx + EBX_OUT], ebx
        mov     [ecx + ESI_OUT], esi
        mov     [ecx + EDI_OUT], edi
        mov     [ecx + EBP_OUT], ebp
        mov     [ecx + ESP_AFTER], esp
        mov     esp, [saved_esp]
        pushfd
        pop     eax
        mov     [ecx + EFLAGS_OUT], eax
        pop     edi
        pop     esi
        pop     ebx
        pop     ebp
        ret
