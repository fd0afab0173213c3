#include "base/log.h"

int main(int, char**)
{
    log_printf("vellory: start");
    log_printf("vellory: exit");
    return 0;
}
