// Linked with one layer's library whole: building it is the check that the layer needs nothing
// from the layers above it.
int main()
{
    return 0;
}
