// Only its resources matter; it is never run.
int main() { return 0; }
