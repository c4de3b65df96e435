// SPDX-License-Identifier: MIT
/* The peer of the whole-process benchmark: the least a program can do for
   the same job, read one number and print its arccosine. */
#include <math.h>
#include <stdio.h>

int main(void) {
    double x;
    if (scanf("%lf", &x) == 1) printf("%.16g\n", acos(x));
    return 0;
}
