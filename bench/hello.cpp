// The yardstick of scripts/bench: what starting a C++ program that prints one line costs.
#include <iostream>

int main() { std::cout << "hello" << std::endl; }
