namespace platform_placeholder { int unused = 0; }
