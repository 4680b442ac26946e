/* The outcomes a run may end in, from the history alone (history.pml):
 * every order of X's and Y's events that keeps each sequence's own order
 * and every before/after the run recorded, applied to the starting level
 * with the sign rules below. Written from the rules as the README states
 * them, not from protocol.pml. */

/* A signed level is negative while muted and above zero. */
inline SignRule(ev, s) {
  if
  :: ev == E_NOP -> skip
  :: ev == E_VOL0 -> s = 0 /* zero is never muted */
  :: ev == E_VOL1 || ev == E_VOL2 ->
     /* a new level keeps the channel muted or not */
     if
     :: s < 0 -> s = -(ev - E_VOL0)
     :: else -> s = ev - E_VOL0
     fi
  :: ev == E_MUTE1 || ev == E_SUB1 || ev == E_MARK ->
     /* muted: the same magnitude, negative */
     if :: s > 0 -> s = -s :: else fi
  :: ev == E_MUTE0 ->
     /* unmuted: the same magnitude, positive */
     if :: s < 0 -> s = -s :: else fi
  :: ev == E_SUB0 -> skip /* the second mute flag never unmutes */
  :: ev == E_SET -> s = fillV /* the host's answer, as it gave it */
  fi
}

#define LEVEL_MIN (-2)
#define LEVEL_MAX 2

hidden int o_order, o_p, o_xi, o_yi, o_yDone, o_yAtLastX, o_ok;
hidden short o_level;
int allowed; /* bit (level - LEVEL_MIN): an outcome some order gives */

/* o_order's bit p: the p-th event is X's next (1) or Y's next (0). */
inline Outcomes(start) {
  allowed = 0;
  o_order = 0;
  do
  :: o_order < (1 << (nX + nY)) ->
     o_level = start;
     o_p = 0; o_xi = 0; o_yi = 0; o_yDone = 0; o_yAtLastX = 0; o_ok = true;
     do
     :: o_p < nX + nY ->
        if
        :: (o_order >> o_p) & 1 ->
           if
           :: o_xi == nX -> o_ok = false; break
           :: else
           fi;
           if :: (yBeforeX[o_xi] & ~o_yDone) != 0 -> o_ok = false :: else fi;
           if :: (xBeforeY[o_xi] & o_yDone) != 0 -> o_ok = false :: else fi;
           if :: glued[o_xi] && o_yDone != o_yAtLastX -> o_ok = false :: else fi;
           o_yAtLastX = o_yDone;
           SignRule(xEv[o_xi], o_level);
           o_xi++
        :: else ->
           if
           :: o_yi == nY -> o_ok = false; break
           :: else
           fi;
           SignRule(yEv[o_yi], o_level);
           o_yDone = o_yDone | (1 << o_yi);
           o_yi++
        fi;
        o_p++
     :: else -> break
     od;
     if
     :: o_ok -> allowed = allowed | (1 << (o_level - LEVEL_MIN))
     :: else
     fi;
     o_order++
  :: else -> break
  od;
  o_order = 0; o_p = 0; o_xi = 0; o_yi = 0; o_yDone = 0; o_yAtLastX = 0; o_ok = 0; o_level = 0
}

#define Allowed(s) (((allowed >> ((s) - LEVEL_MIN)) & 1) == 1)
