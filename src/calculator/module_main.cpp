// The arccosine dialogue: title, prompt, range test, the real or the complex
// branch, the result line, the key prompt and the key wait. Every expression
// is evaluated in Extended and rounded to Double where it is stored.
#include "calculator/module_main.h"

#include "arith/arith.h"
#include "console/print_statement.h"
#include "keyboard/input_statement.h"
#include "keyboard/key_polling.h"
#include "keyboard/keyboard_reading.h"
#include "runtime/end_of_run.h"
#include "runtime/errors.h"

namespace {

// The module's variables, zeroed once at start-up.
struct module_variables {
    double x, y, a, b, c;
};
module_variables vars;

constexpr double half_pi = 1.5707963267948966;  // 3FF921FB54442D18h

// Failure points of the module: the two operations that can fail.
constexpr std::uint16_t point_store_a = 0x00A7;
constexpr std::uint16_t point_log_call = 0x00C1;

using namespace arith;

void real_branch() {
    extended p = pow(load(vars.x), load(2));
    extended q = subtract(load(1), p);
    extended r = pow(q, load(0.5));
    extended s = add(r, load(1));
    extended t = divide(load(vars.x), s);
    extended u = atan(t);
    vars.y = store(multiply(u, load(2)));
    vars.y = store(subtract(load(half_pi), load(vars.y)));

    print_text("The arccosine(", item_ending::stay_on_line);
    print_double(vars.x, item_ending::stay_on_line);
    print_text(")=", item_ending::stay_on_line);
    print_double(vars.y, item_ending::end_line);
}

void complex_branch() {
    // Below -16 the statements as written lose digits to the cancellation of
    // (X^2 - 1)^0.5 against X (and reach A = 0 near -8.5e8); there the branch
    // runs as the mirror of X > 1: A from -X, and the logarithm negated, since
    // ln|X + (X^2-1)^0.5| = -ln(-X + (X^2-1)^0.5). From -16 to -1 the
    // cancellation costs less than the rounding of A, so nothing changes there.
    bool mirrored = compare(load(vars.x), load(-16)) == ordering::less;
    extended base = mirrored ? negate(load(vars.x)) : load(vars.x);

    extended p = pow(base, load(2));
    extended q = add(p, load(-1));
    extended r = pow(q, load(0.5));
    set_failure_point(point_store_a);
    vars.a = store(add(r, base));
    set_failure_point(point_log_call);
    extended logarithm = log(absolute(load(vars.a)));
    vars.b = store(mirrored ? negate(logarithm) : logarithm);
    vars.c = store(load(half_pi));
    if (compare(load(vars.x), load(0)) == ordering::less) vars.c = store(negate(load(vars.c)));
    vars.c = store(subtract(load(half_pi), load(vars.c)));
    vars.b = store(negate(load(vars.b)));

    print_text("The arccosine(", item_ending::stay_on_line);
    print_double(vars.x, item_ending::stay_on_line);
    print_text(")=(", item_ending::stay_on_line);
    print_double(vars.c, item_ending::stay_on_line);
    print_text(",", item_ending::stay_on_line);
    print_double(store(negate(load(vars.b))), item_ending::stay_on_line);
    print_text(")", item_ending::end_line);
}

}  // namespace

void module_main() {
    vars = {};
    print_text("Calculate the arccosine(x)", item_ending::end_line);

    double* const targets[] = {&vars.x};
    input_statement({"Input x", true, false, targets});

    bool above = compare(load(vars.x), load(1)) == ordering::greater;
    bool below = compare(load(vars.x), load(-1)) == ordering::less;
    if (above || below)
        complex_branch();
    else
        real_branch();

    print_text("", item_ending::end_line);
    print_text("PRESS ANY KEY TO CONTINUE", item_ending::end_line);

    // The key wait: poll until a key comes, sleeping between polls rather
    // than spinning, so the wait costs no processor time.
    while (text_compare(poll_key(), "") == 0) wait_for_key();
    end_of_run();
}
