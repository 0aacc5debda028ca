// Linked with one layer's whole library and the layers below it: a symbol that only a higher
// layer defines fails the link.
int main() { return 0; }
